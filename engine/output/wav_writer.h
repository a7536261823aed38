// WAV: a RIFF header and 16-bit PCM, the header's sizes written at the end.
#pragma once

#include "file_sink.h"
#include "pcm_writer.h"

class CWavWriter final : public IPcmWriter {
public:
    CWavWriter();
    ~CWavWriter() override;

    BOOL Open(const char* path, DWORD rate, int channels) override;
    bool Write(const short* samples, DWORD frames) override;
    bool Close() override;
    std::string GetError() const override;

private:
    bool Fail(const char* reason);

    CFileSink m_file;
    DWORD m_nRate;
    int m_nChannels;
    unsigned long long m_nDataBytes;
    std::string m_error;
};
