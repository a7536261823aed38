// MP3: one LAME encode of the whole file, variable bitrate, whose first
// frame is the LAME/Info frame with the encoder's delay and padding, so that
// decoders give back exactly the samples written.
#pragma once

#include "file_sink.h"
#include "mp3_encoder.h"
#include "pcm_writer.h"

class CMp3Writer final : public IPcmWriter, private IMp3Sink {
public:
    CMp3Writer();
    ~CMp3Writer() override;

    BOOL Open(const char* path, DWORD rate, int channels) override;
    bool Write(const short* samples, DWORD frames) override;
    bool Close() override;
    std::string GetError() const override;

private:
    bool OnMp3(const BYTE* data, DWORD count) override;
    bool OnInfoFrame(const BYTE* data, DWORD count) override;

    CFileSink m_file;
    CMp3Encoder m_encoder;
    std::string m_error;
};
