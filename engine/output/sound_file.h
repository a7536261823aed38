// One output file of sounds, in the order they come.
// - MP3: MP3 sound passed through byte for byte and decoded sound encoded to
//   MP3. It remembers the rate and channel count of the first MP3 in it, so
//   that sound encoded later joins the file at the same rate and plays at
//   one speed.
// - WAV and FLAC: every sound comes decoded, as PCM. The first sound gives
//   the file its rate and channels; a later sound of others is converted to
//   them, so that the file plays at one speed.
// The file is created with its first sound: a sound that gives nothing makes
// no file, and a file that stood at the name is left as it was.
#pragma once

#include "audio_format.h"
#include "file_sink.h"
#include "mp3_encoder.h"
#include "pcm_file.h"
#include "resampler.h"

#include <memory>
#include <string>

class COutputSet;
class CTagBody;

class CSoundFile final : public IMp3Sink, private IPcmSink {
public:
    CSoundFile();
    ~CSoundFile() override;
    CSoundFile(const CSoundFile&) = delete;
    CSoundFile& operator=(const CSoundFile&) = delete;

    // Names the file and its format. It is created (an existing one
    // truncated) with the first sound written; a write then fails when it
    // cannot be. With a set, it is written under the set's temporary name
    // for path, added to the set when it is created.
    void Open(const char* path, EAudioFormat format = EAudioFormat::kMp3, COutputSet* set = nullptr);
    // The system's error code of a failed create or write; 0 while none, or
    // when the failure was not the system's (GetErrorText says it).
    DWORD GetError() const;
    // One sentence on the failure; empty while none.
    std::string GetErrorText() const;
    // Whether the file has been created: false while no sound reached it,
    // and after a failed create.
    bool Created() const { return m_bCreated; }
    // Bytes of sound written so far: MP3 bytes, or 16-bit PCM as it came.
    unsigned long long Bytes() const { return m_nBytes; }
    // WAV or FLAC: every sound is to come as PCM.
    bool TakesPcm() const { return m_format != EAudioFormat::kMp3; }
    // PCM of one sound at its own rate and channels. false once a write
    // failed.
    bool WritePcm(const short* samples, DWORD frames, DWORD rate, int channels);
    // The end of one sound's PCM.
    bool EndPcm();
    // MP3 bytes written as they are; the first frame header found in them
    // gives the file its rate and channels when it has none yet. false once
    // a write failed: nothing more is written.
    bool WriteMp3(const BYTE* data, DWORD count);
    // What is left of a tag body, as MP3; a body cut short by the end of
    // the file gives what is there.
    bool WriteMp3(CTagBody& body);
    // Encoded MP3, whose rate and channels the encoder was set up with.
    bool OnMp3(const BYTE* data, DWORD count) override;
    // The rate and channels the file's MP3 has; 0 while it has none.
    DWORD Rate() const { return m_nRate; }
    int Channels() const { return m_nChannels; }
    void SetFormat(DWORD rate, int channels);
    // Writes what is buffered and closes the file, when it was created.
    // false when a write failed.
    bool Close();

private:
    // Every MP3 byte goes through here, creating the file on the first.
    bool Put(const BYTE* data, DWORD count);
    bool OnPcm(const short* samples, DWORD frames) override;

    CFileSink m_sink;
    std::string m_path;
    COutputSet* m_pSet;
    EAudioFormat m_format;
    bool m_bCreated;
    unsigned long long m_nBytes;
    DWORD m_nRate;
    int m_nChannels;
    // WAV and FLAC.
    CPcmFile m_pcm;  // created at the first PCM
    CResampler m_resampler;
    DWORD m_nResampleRate;  // the sound being converted, 0 while none
    int m_nResampleChannels;
};
