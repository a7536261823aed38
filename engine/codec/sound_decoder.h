// The sound decoder, our seam over libavcodec: packets of one SWF sound
// format in, 16-bit PCM with its rate and channel count out.
#pragma once

#include "tag_walk.h"

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

// Takes decoded PCM: interleaved signed 16-bit sample frames.
class IPcmSink {
public:
    virtual ~IPcmSink() = default;
    // false stops the decoding (a failed write).
    virtual bool OnPcm(const short* samples, DWORD frames) = 0;
    // frames of silence (mono or stereo), which a sink may take as a count
    // alone; by default they come to OnPcm as zeros. false as OnPcm.
    virtual bool OnSilence(unsigned long long frames);
};

// Hands frames of silence (stereo, or as many mono) to write(samples, count)
// as pieces of zeros; false as soon as write answers false.
template <class Write>
bool WriteSilentFrames(unsigned long long frames, Write write)
{
    static const short kZeros[2 * 4096] = {};
    for (; frames > 0; frames -= frames < 4096 ? frames : 4096) {
        if (!write(kZeros, static_cast<DWORD>(frames < 4096 ? frames : 4096)))
            return false;
    }
    return true;
}

// Whether sound of this format can be decoded here: a decoder for it, and
// libavcodec, which on Linux is loaded on first use, to be had. false for
// every format when libavcodec cannot be loaded.
bool CanDecode(const SSoundFormat& format);
// Whether libavcodec can be had (on Linux it is loaded on first use), and
// the words that say it cannot, for the messages.
bool DecoderLibraryLoaded();
extern const char kNoDecoderLibrary[];

class CSoundDecoder {
public:
    CSoundDecoder();
    ~CSoundDecoder();
    CSoundDecoder(const CSoundDecoder&) = delete;
    CSoundDecoder& operator=(const CSoundDecoder&) = delete;

    // FALSE when the format has no decoder, or libavcodec cannot be had.
    // Rates and channels as DescribeSound gives them.
    BOOL Open(const SSoundFormat& format);
    DWORD Rate() const { return m_nRate; }
    int Channels() const { return m_nChannels; }
    // Decodes one packet of whole codec frames. A packet that does not
    // decode gives nothing. false when the sink stopped.
    bool Decode(const BYTE* data, DWORD size, IPcmSink& sink);
    void Close();

private:
    bool Drain(IPcmSink& sink);

    AVCodecContext* m_pContext;
    AVPacket* m_pPacket;
    AVFrame* m_pFrame;
    DWORD m_nRate;
    int m_nChannels;
    short* m_pPcm;  // interleaved copy of one decoded frame
    DWORD m_nPcmCapacity;
};
