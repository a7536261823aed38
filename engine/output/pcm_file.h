// A file of PCM written through the output seam (MP3, WAV or FLAC), created
// with its first sound: a sound that gives nothing makes no file, and a file
// that stood at the name is left as it was. With an output set it is
// written under the set's temporary name for its path, added to the set
// when it is created. The first failure, the writer's or the caller's, is
// kept as one sentence.
#pragma once

#include "audio_format.h"
#include "pcm_writer.h"

#include <memory>
#include <string>

class COutputSet;

class CPcmFile {
public:
    CPcmFile();
    ~CPcmFile();
    CPcmFile(const CPcmFile&) = delete;
    CPcmFile& operator=(const CPcmFile&) = delete;

    // Names the file, its format and its set (or none); nothing is created
    // yet, and no failure is held.
    void Name(const std::string& path, EAudioFormat format, COutputSet* set);
    // Creates the file for PCM of this rate and channel count (1 or 2).
    // false when it cannot, or after a failure.
    bool Create(DWORD rate, int channels);
    bool Created() const { return m_bCreated; }
    // Interleaved sample frames at the rate and channels it was created
    // with. false once anything failed; nothing more is written then.
    bool Write(const short* samples, DWORD frames);
    // Finishes the file and closes it, when it was created. false when that
    // or anything before it failed.
    bool Close();
    // A failure of the caller's, in words, unless one is held already.
    // Always false.
    bool Fail(const std::string& reason);
    bool Failed() const { return !m_error.empty(); }
    // One sentence on the first failure; empty while none.
    const std::string& GetError() const { return m_error; }

private:
    std::string m_path;
    EAudioFormat m_format;
    COutputSet* m_pSet;
    std::unique_ptr<IPcmWriter> m_writer;  // from the first Create on
    bool m_bCreated;
    std::string m_error;
};
