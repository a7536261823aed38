// One .mp3 output file: MP3 sound passed through byte for byte and decoded
// sound encoded to MP3, in the order they come. It remembers the rate and
// channel count of the first MP3 in it, so that sound encoded later joins
// the file at the same rate and plays at one speed.
#pragma once

#include "file_sink.h"
#include "mp3_encoder.h"

class CTagBody;

class CSoundFile final : public IMp3Sink {
public:
    CSoundFile();
    CSoundFile(const CSoundFile&) = delete;
    CSoundFile& operator=(const CSoundFile&) = delete;

    // Creates the file, or truncates an existing one. FALSE when it cannot.
    BOOL Open(const char* path);
    // The system's error code of a failed create or write; 0 while none.
    DWORD GetError() const { return m_sink.GetError(); }
    bool IsOpen() const { return m_sink.IsOpen(); }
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
    CFileSink m_sink;
    DWORD m_nRate;
    int m_nChannels;
};
