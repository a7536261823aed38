// One output file of sounds, in the order they come.
// - MP3: MP3 sound passed through byte for byte and decoded sound encoded to
//   MP3. It remembers the rate and channel count of the first MP3 in it, so
//   that sound encoded later joins the file at the same rate and plays at
//   one speed.
// - WAV and FLAC: every sound comes decoded, as PCM. The first sound gives
//   the file its rate and channels; a later sound of others is converted to
//   them, so that the file plays at one speed.
#pragma once

#include "audio_format.h"
#include "file_sink.h"
#include "mp3_encoder.h"
#include "pcm_writer.h"
#include "resampler.h"

#include <memory>
#include <string>

class CTagBody;

class CSoundFile final : public IMp3Sink, private IPcmSink {
public:
    CSoundFile();
    ~CSoundFile() override;
    CSoundFile(const CSoundFile&) = delete;
    CSoundFile& operator=(const CSoundFile&) = delete;

    // Creates the file, or truncates an existing one. FALSE when it cannot.
    BOOL Open(const char* path, EAudioFormat format = EAudioFormat::kMp3);
    // The system's error code of a failed create or write; 0 while none, or
    // when the failure was not the system's (GetErrorText says it).
    DWORD GetError() const;
    // One sentence on the failure; empty while none.
    std::string GetErrorText() const;
    bool IsOpen() const { return m_sink.IsOpen() || m_bPcmOpen; }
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
    // Writes what is buffered and closes the file. false when a write failed.
    bool Close();

private:
    bool OnPcm(const short* samples, DWORD frames) override;
    bool FailPcm(const std::string& reason);

    CFileSink m_sink;
    DWORD m_nRate;
    int m_nChannels;
    // WAV and FLAC.
    EAudioFormat m_format;
    std::string m_path;
    bool m_bPcmOpen;
    std::unique_ptr<IPcmWriter> m_writer;  // from the first PCM on
    CResampler m_resampler;
    DWORD m_nResampleRate;  // the sound being converted, 0 while none
    int m_nResampleChannels;
    std::string m_pcmError;
};
