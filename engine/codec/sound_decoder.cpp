// libavcodec's decoders of the SWF formats, and the conversion of whatever
// sample layout they give (16-bit, 8-bit unsigned, float; packed or planar)
// to interleaved 16-bit PCM.
#include "sound_decoder.h"

#include "avcodec_library.h"
#include "sound_facts.h"

#include <cmath>
#include <new>

namespace {

AVCodecID CodecOf(const SSoundFormat& format)
{
    switch (format.nFormat) {
    case kSoundPcmNative:  // "native-endian": players read it little-endian
    case kSoundPcmLittle:
        return format.nBits == 16 ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8;
    case kSoundAdpcm:
        return AV_CODEC_ID_ADPCM_SWF;
    case kSoundNelly16k:
    case kSoundNelly8k:
    case kSoundNelly:
        return AV_CODEC_ID_NELLYMOSER;
    case kSoundAlaw:
        return AV_CODEC_ID_PCM_ALAW;
    case kSoundMulaw:
        return AV_CODEC_ID_PCM_MULAW;
    case kSoundSpeex:
        return AV_CODEC_ID_SPEEX;
    case kSoundMp3:
        return AV_CODEC_ID_MP3;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// Damaged sound can decode to values far out of range, or to NaN.
short FromFloat(float value)
{
    if (std::isnan(value))
        return 0;
    const float scaled = value * 32768.0f;
    if (scaled >= 32767.0f)
        return 32767;
    if (scaled <= -32768.0f)
        return -32768;
    return static_cast<short>(std::lrint(scaled));
}

// One frame's samples of type Sample, packed or one plane a channel, into
// interleaved 16-bit PCM. The format is looked at once a frame, not once a
// sample, and convert is a lambda, so that the loops stay tight.
template <typename Sample, typename Convert>
void Interleave(const AVFrame& frame, bool planar, DWORD frames, int channels, short* out, Convert convert)
{
    if (!planar) {
        const Sample* in = reinterpret_cast<const Sample*>(frame.extended_data[0]);
        const DWORD count = frames * static_cast<DWORD>(channels);
        for (DWORD i = 0; i < count; ++i)
            out[i] = convert(in[i]);
        return;
    }
    for (int c = 0; c < channels; ++c) {
        const Sample* in = reinterpret_cast<const Sample*>(frame.extended_data[c]);
        for (DWORD i = 0; i < frames; ++i)
            out[i * channels + c] = convert(in[i]);
    }
}


}  // namespace

bool IPcmSink::OnSilence(unsigned long long frames)
{
    return WriteSilentFrames(frames, [this](const short* samples, DWORD count) { return OnPcm(samples, count); });
}

CSoundDecoder::CSoundDecoder()
    : m_pContext(nullptr), m_pPacket(nullptr), m_pFrame(nullptr), m_nRate(0), m_nChannels(0), m_pPcm(nullptr),
      m_nPcmCapacity(0)
{
}

bool CanDecode(const SSoundFormat& format)
{
    return CodecOf(format) != AV_CODEC_ID_NONE && DecoderLibraryLoaded();
}

bool DecoderLibraryLoaded()
{
    return AvCodecLibrary() != nullptr;
}

const char kNoDecoderLibrary[] = "libavcodec could not be loaded";

CSoundDecoder::~CSoundDecoder()
{
    Close();
}

BOOL CSoundDecoder::Open(const SSoundFormat& format)
{
    Close();
    const AVCodecID id = CodecOf(format);
    const SAvCodecLibrary* av = AvCodecLibrary();
    if (id == AV_CODEC_ID_NONE || av == nullptr)
        return FALSE;
    const AVCodec* codec = av->FindDecoder(id);
    if (codec == nullptr || (m_pContext = av->AllocContext(codec)) == nullptr)
        return FALSE;
    const SSoundFacts facts = DescribeSound(format, 0);
    m_pContext->sample_rate = static_cast<int>(facts.nRate);
    av->DefaultLayout(&m_pContext->ch_layout, facts.nChannels);
    if (av->Open(m_pContext, codec, nullptr) < 0 || (m_pPacket = av->PacketAlloc()) == nullptr ||
        (m_pFrame = av->FrameAlloc()) == nullptr) {
        Close();
        return FALSE;
    }
    m_nRate = static_cast<DWORD>(m_pContext->sample_rate);
    m_nChannels = m_pContext->ch_layout.nb_channels;
    if (m_nChannels < 1 || m_nChannels > 2) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CSoundDecoder::Close()
{
    if (const SAvCodecLibrary* av = m_pContext != nullptr ? AvCodecLibrary() : nullptr) {
        av->FrameFree(&m_pFrame);
        av->PacketFree(&m_pPacket);
        av->FreeContext(&m_pContext);
    }
    delete[] m_pPcm;
    m_pPcm = nullptr;
    m_nPcmCapacity = 0;
    m_nRate = 0;
    m_nChannels = 0;
}

bool CSoundDecoder::Decode(const BYTE* data, DWORD size, IPcmSink& sink)
{
    if (m_pContext == nullptr || size == 0)
        return true;
    const SAvCodecLibrary* av = AvCodecLibrary();
    // A packet without a buffer of its own is copied (and padded) by
    // libavcodec, so the caller's bytes serve as they are.
    m_pPacket->data = const_cast<BYTE*>(data);
    m_pPacket->size = static_cast<int>(size);
    const int sent = av->SendPacket(m_pContext, m_pPacket);
    m_pPacket->data = nullptr;
    m_pPacket->size = 0;
    if (sent < 0)
        return true;  // this packet does not decode: it contributes nothing
    return Drain(sink);
}

bool CSoundDecoder::Drain(IPcmSink& sink)
{
    const SAvCodecLibrary* av = AvCodecLibrary();
    while (av->ReceiveFrame(m_pContext, m_pFrame) == 0) {
        const DWORD frames = static_cast<DWORD>(m_pFrame->nb_samples);
        const int channels = m_pFrame->ch_layout.nb_channels;
        // A decoder that changes its layout mid-sound gives nothing more.
        if (channels != m_nChannels || m_pFrame->sample_rate != static_cast<int>(m_nRate))
            continue;
        const DWORD count = frames * static_cast<DWORD>(channels);
        if (count > m_nPcmCapacity) {
            delete[] m_pPcm;
            m_pPcm = new (std::nothrow) short[count];
            m_nPcmCapacity = m_pPcm != nullptr ? count : 0;
            if (m_pPcm == nullptr)
                continue;
        }
        const auto format = static_cast<AVSampleFormat>(m_pFrame->format);
        const bool planar = format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_U8P;
        switch (format) {
        case AV_SAMPLE_FMT_S16:
        case AV_SAMPLE_FMT_S16P:
            Interleave<short>(*m_pFrame, planar, frames, channels, m_pPcm, [](short value) { return value; });
            break;
        case AV_SAMPLE_FMT_U8:
        case AV_SAMPLE_FMT_U8P:
            Interleave<BYTE>(*m_pFrame, planar, frames, channels, m_pPcm,
                             [](BYTE value) { return static_cast<short>((value - 128) * 256); });
            break;
        case AV_SAMPLE_FMT_FLT:
        case AV_SAMPLE_FMT_FLTP:
            Interleave<float>(*m_pFrame, planar, frames, channels, m_pPcm, [](float value) { return FromFloat(value); });
            break;
        default:
            continue;  // a layout we cannot read gives nothing
        }
        if (frames > 0 && !sink.OnPcm(m_pPcm, frames))
            return false;
    }
    return true;
}
