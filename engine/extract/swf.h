// CSwf: one SWF movie. Reads the header facts of a plain ("FWS"),
// zlib-compressed ("CWS") or LZMA-compressed ("ZWS") movie and writes its MP3 sound out of the
// top-level SoundStreamBlock and DefineSound tags.
#pragma once

#include "raw_file.h"
#include "silent_sound.h"
#include "swf_failure.h"

#include <string>
#include <vector>

class COutputSet;
class CTempCopyPlace;

// Sent to the progress window once per distinct percentage of frames seen.
// wParam 0, lParam the percentage (not clamped at 100).
#define WM_SWF_PROGRESS (WM_USER + 1001)

class CSwf {
public:
    CSwf();
    virtual ~CSwf();
    CSwf(const CSwf&) = delete;
    // Closes this reader's own movie, then copies the header facts, path and
    // window only: an open file and a temporary copy stay with the reader
    // that made them, so this reader has no tags to walk afterwards.
    CSwf& operator=(const CSwf& other);

    // Opens the movie (decompressing a compressed one into a temporary plain
    // copy) and reads its header. 2 on success, 0 on failure.
    int ReadSwf(const char* path);
    // 1 when the first byte of the open file is not 'F', else 0.
    int CheckCompress();
    // Writes the plain form of the compressed movie at source to
    // destination, which must not exist yet. 0 on success (or when the
    // source is already plain), else a negative code.
    int DeCompressSwf(const char* destination, const char* source);
    int GetSwfVersion();
    void SetMessageHwnd(HWND window);
    // Where the temporary copies of compressed movies are made from now on;
    // null for the default place (the current directory). The place must
    // outlive the reader.
    void SetTempCopyPlace(CTempCopyPlace* place);
    // The set that ParseSoundData2Mp3 writes its files through from now on:
    // they are then under temporary names until the caller puts the set in
    // place. Null (the default) writes the files under their own names. The
    // set must outlive the calls.
    void SetOutputSet(COutputSet* set);
    // Whether ReadSwf takes a compressed movie whose body is cut short as
    // the part that inflates (the default is to fail it). IsCutShort then
    // says it was.
    void SetTakeCutShort(bool take);
    bool IsCutShort() const { return m_bCutShort; }
    // Writes the stream sound to outputPath and the event sound to its
    // "_event.mp3" companion. A file is made only when sound reaches it.
    // 1 when any file was written and every file was written whole, else 0. A file that cannot be created or written stops
    // the walk (what was written stays) and is recorded for GetFailure; so
    // is an output path that names the movie itself, which is never opened.
    int ParseSoundData2Mp3(const char* outputPath);
    // Why the last ParseSoundData2Mp3 wrote less than the movie holds;
    // kind kNone after a call without such a failure.
    const SwfFailure& GetFailure() const;
    // The sounds of the last ParseSoundData2Mp3 that gave nothing, the
    // stream sound first, then the event sounds in the movie's order.
    const std::vector<SSilentSound>& GetSilentSounds() const;

    CRawFile m_file;
    BYTE m_header[8];
    RECT m_rcFrame;  // twips: left=Xmin, top=Ymin, right=Xmax, bottom=Ymax
    float m_fFrameRate;
    WORD m_nFrameCount;
    std::string m_szPath;  // the path given to ReadSwf, whole
    int m_nTagOffset;
    HWND m_hMsgWnd;

private:
    // Back to the fresh state, keeping m_hMsgWnd: file closed, own temporary
    // copy deleted, facts zero.
    void Reset();
    void DeleteTempCopy();
    // Decompresses the open source into a new temporary copy and
    // opens the copy for reading in its place.
    BOOL OpenPlainCopy();
    int ReadHeader();
    // TRUE when path names the movie or this reader's temporary copy.
    BOOL IsMovieFile(const char* path) const;

    std::string m_strTempPath;  // the temporary copy this reader made; empty when none
    CTempCopyPlace* m_pTempPlace;  // where it is made; never null
    COutputSet* m_pOutputSet;      // null: files written under their own names
    bool m_bTakeCutShort;
    bool m_bCutShort;  // the movie read is the part of a cut-short body that inflates
    SwfFailure m_failure;
    std::vector<SSilentSound> m_silent;
};
