// FLAC: libavcodec's FLAC encoder, in a container of our own ("fLaC", the
// STREAMINFO block, the frames), 16-bit lossless.
#pragma once

#include "file_sink.h"
#include "pcm_writer.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SAvCodecLibrary;

class CFlacWriter final : public IPcmWriter {
public:
    CFlacWriter();
    ~CFlacWriter() override;

    BOOL Open(const char* path, DWORD rate, int channels) override;
    bool Write(const short* samples, DWORD frames) override;
    bool Close() override;
    std::string GetError() const override;

private:
    bool Fail(const char* reason);
    // Hands the filled frame (or, with none, the end) to the encoder and
    // writes the packets it gives back.
    bool Send(bool last);
    bool NewFrame();
    void Release();

    const SAvCodecLibrary* m_av;
    AVCodecContext* m_pContext;
    AVFrame* m_pFrame;
    AVPacket* m_pPacket;
    CFileSink m_file;
    int m_nChannels;
    int m_nFilled;  // sample frames in m_pFrame
    long long m_nPts;
    BYTE m_streamInfo[34];  // the latest STREAMINFO the encoder gave
    std::string m_error;
};
