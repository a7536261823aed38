// Packets of whole frames, as libavcodec's decoders take them:
// - PCM and G.711: whole sample frames; Nellymoser: 64-byte blocks.
// - ADPCM: a stream of 4096-sample blocks behind one 2-bit code size. The
//   blocks are not byte-aligned, so each packet gets the code size again and
//   a few blocks shifted behind it; a long sound is thus never held whole.
// - Speex: frames of the size the first bits of each give (wideband frames
//   as Flash writes them, each padded to a whole byte).
// - MP3: each frame whole, found by its header; the decoder is set up with
//   the first frame's rate and channels, which the format byte cannot always
//   say. Bytes that are no frame are stepped over.
#include "sound_source.h"

#include "buffer_sizes.h"
#include "mp3_frame_header.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr DWORD kBufferSize = kSoundBufferSize;
constexpr DWORD kNellyBlock = 64;
constexpr DWORD kAdpcmBlockSamples = 4096;
constexpr DWORD kAdpcmBlocksPerPacket = 4;
// Per block and channel: a 16-bit first sample and a 6-bit step index.
constexpr DWORD kAdpcmBlockHeaderBits = 22;
// The largest block: 5-bit stereo.
constexpr DWORD kMaxAdpcmBlockBits = 2 * (kAdpcmBlockHeaderBits + (kAdpcmBlockSamples - 1) * 5);
constexpr DWORD kMaxAdpcmPacket = (2 + kAdpcmBlocksPerPacket * kMaxAdpcmBlockBits + 7) / 8 + 1;
// ADPCM keeps a partial block in the buffer until the rest of it comes, so
// its buffer holds the largest block whole beside the byte it starts in.
constexpr DWORD kAdpcmBufferSize = std::max<DWORD>(kBufferSize, (kMaxAdpcmBlockBits + 7) / 8 + 1);

// Speex frame sizes in bits: narrowband by its 4-bit mode, the wideband
// layer by its 3-bit mode (its own 4 header bits included).
constexpr WORD kSpeexNarrowBits[9] = {5, 43, 119, 160, 220, 300, 364, 492, 79};
constexpr WORD kSpeexWideBits[5] = {4, 36, 112, 192, 352};

// The other formats' packets must fit in the buffer whole: the largest is a
// Speex frame of both layers at their top modes.
static_assert(kBufferSize >= (kSpeexNarrowBits[7] + kSpeexWideBits[4] + 7) / 8 && kBufferSize >= kNellyBlock,
              "a sound buffer too small for a whole packet");

unsigned Bits(const BYTE* data, DWORD bit, unsigned count)
{
    unsigned value = 0;
    for (unsigned i = 0; i < count; ++i, ++bit)
        value = (value << 1) | ((data[bit >> 3] >> (7 - (bit & 7))) & 1u);
    return value;
}

// The bytes of the Speex frame at data: 0 when more bytes are needed to
// tell, -1 when the bits there are no frame we can measure.
long SpeexFrameBytes(const BYTE* data, DWORD available)
{
    const DWORD bits = available * 8;
    if (bits < 5)
        return 0;
    if (Bits(data, 0, 1) != 0)
        return -1;  // a frame starts with its narrowband layer
    const unsigned mode = Bits(data, 1, 4);
    if (mode > 8)
        return -1;  // in-band requests and terminators: no sizes to go by
    DWORD total = kSpeexNarrowBits[mode];
    if (bits < total + 1)
        return 0;
    if (Bits(data, total, 1) == 1) {
        if (bits < total + 4)
            return 0;
        const unsigned wide = Bits(data, total + 1, 3);
        if (wide > 4)
            return -1;
        total += kSpeexWideBits[wide];
    }
    return static_cast<long>((total + 7) / 8);
}

// Copies count bits from src, starting at bit from, to dst starting at bit 2
// (behind the code size already in dst's top two bits). src must have one
// readable byte past the last bit copied.
void CopyBehindCodeSize(BYTE* dst, const BYTE* src, DWORD from, DWORD count)
{
    // Output bit 8k + j is source bit from - 2 + 8k + j.
    dst[0] = static_cast<BYTE>((dst[0] & 0xC0) | Bits(src, from, 6));
    const DWORD bytes = (2 + count + 7) / 8;
    for (DWORD k = 1; k < bytes; ++k) {
        const DWORD bit = from - 2 + 8 * k;
        const DWORD pair = (static_cast<DWORD>(src[bit >> 3]) << 8) | src[(bit >> 3) + 1];
        dst[k] = static_cast<BYTE>(pair >> (8 - (bit & 7)));
    }
}

}  // namespace

CSoundSource::CSoundSource(CSoundFile& file) : CSoundSource(&file, nullptr) {}

CSoundSource::CSoundSource(IPcmSink& pcm) : CSoundSource(nullptr, &pcm) {}

CSoundSource::CSoundSource(CSoundFile* file, IPcmSink* pcm)
    : m_pFile(file), m_pPcm(pcm), m_bStarted(false), m_bDecodable(false), m_bEncoderOpen(false), m_bFailed(false),
      m_format(), m_nUnit(1), m_nCapacity(kBufferSize), m_nUsed(0), m_nAdpcmBits(0), m_nAdpcmBit(0), m_nFrames(0),
      m_nSkip(0), m_bMp3Open(false)
{
}

CSoundSource::~CSoundSource() = default;

BOOL CSoundSource::Start(const SSoundFormat& format, DWORD skipFrames)
{
    m_nSkip = skipFrames;
    m_bMp3Open = false;
    m_format = format;
    m_bStarted = true;
    m_bEncoderOpen = false;
    m_bFailed = false;
    m_nUsed = 0;
    m_nAdpcmBits = 0;
    m_nFrames = 0;
    if (!m_buffer)
        m_buffer.reset(new (std::nothrow) BYTE[kAdpcmBufferSize + 1]);
    if (format.nFormat == kSoundAdpcm && !m_packet)
        m_packet.reset(new (std::nothrow) BYTE[kMaxAdpcmPacket]);
    const bool mp3 = format.nFormat == kSoundMp3;
    // MP3 opens its decoder at its first frame, whose header gives the
    // rate; that it can be decoded at all is known now.
    m_bDecodable = m_buffer && (format.nFormat != kSoundAdpcm || m_packet) &&
                   (mp3 ? CanDecode(format) : m_decoder.Open(format) != FALSE);
    // The ADPCM buffer holds the largest MP3 frame too.
    m_nCapacity = format.nFormat == kSoundAdpcm || mp3 ? kAdpcmBufferSize : kBufferSize;
    switch (format.nFormat) {
    case kSoundPcmNative:
    case kSoundPcmLittle:
        m_nUnit = (format.nBits / 8u) * format.nChannels;
        break;
    case kSoundNelly16k:
    case kSoundNelly8k:
    case kSoundNelly:
        m_nUnit = kNellyBlock;
        break;
    default:
        m_nUnit = 1;
        break;
    }
    return m_bDecodable ? TRUE : FALSE;
}

bool CSoundSource::Feed(const BYTE* data, DWORD count)
{
    if (!m_bDecodable)
        return true;
    while (count > 0 && !m_bFailed) {
        const DWORD n = std::min(count, m_nCapacity - m_nUsed);
        std::memcpy(m_buffer.get() + m_nUsed, data, n);
        m_nUsed += n;
        data += n;
        count -= n;
        if (m_nUsed == m_nCapacity && !Process(false))
            return false;
    }
    return !m_bFailed;
}

bool CSoundSource::Feed(CTagBody& body)
{
    return body.Drain([this](const BYTE* data, DWORD count) { return Feed(data, count); });
}

bool CSoundSource::EndBlock()
{
    // Only ADPCM blocks stand alone; the other formats run on. A sink gets
    // each block's PCM at its end, so that it can tell the block's length.
    if (!m_bDecodable)
        return true;
    if (m_format.nFormat != kSoundAdpcm)
        return m_pPcm == nullptr || Process(false);
    return Process(true);
}

bool CSoundSource::Finish()
{
    bool ok = !m_bDecodable || Process(true);
    if (m_bEncoderOpen)
        ok = m_encoder.Finish(*m_pFile) && ok;
    if (m_pFile != nullptr && m_pFile->TakesPcm())
        ok = m_pFile->EndPcm() && ok;
    m_bEncoderOpen = false;
    m_bStarted = false;
    m_nUsed = 0;
    return ok && !m_bFailed;
}

bool CSoundSource::OnPcm(const short* samples, DWORD frames)
{
    if (m_nSkip > 0) {
        const DWORD skip = frames < m_nSkip ? frames : m_nSkip;
        m_nSkip -= skip;
        samples += skip * static_cast<DWORD>(m_decoder.Channels());
        frames -= skip;
        if (frames == 0)
            return true;
    }
    if (m_pPcm != nullptr || m_pFile->TakesPcm()) {
        m_nFrames += frames;
        if (m_pPcm != nullptr ? !m_pPcm->OnPcm(samples, frames)
                              : !m_pFile->WritePcm(samples, frames, m_decoder.Rate(), m_decoder.Channels()))
            m_bFailed = true;
        return !m_bFailed;
    }
    CSoundFile& file = *m_pFile;
    if (!m_bEncoderOpen) {
        // The file's rate and channels when it has MP3 already, else the
        // sound's own (at a rate MP3 has).
        const DWORD rate = file.Rate() != 0 ? file.Rate() : CMp3Encoder::Mp3Rate(m_decoder.Rate());
        const int channels = file.Rate() != 0 ? file.Channels() : m_decoder.Channels();
        if (!m_encoder.Open(m_decoder.Rate(), m_decoder.Channels(), rate, channels)) {
            m_bDecodable = false;
            return true;
        }
        file.SetFormat(rate, channels);
        m_bEncoderOpen = true;
    }
    m_nFrames += frames;
    if (!m_encoder.Encode(samples, frames, file))
        m_bFailed = true;
    return !m_bFailed;
}

bool CSoundSource::Process(bool final)
{
    if (m_format.nFormat == kSoundAdpcm)
        return ProcessAdpcm(final);
    if (m_format.nFormat == kSoundSpeex)
        return ProcessSpeex(final);
    if (m_format.nFormat == kSoundMp3)
        return ProcessMp3(final);
    // Whole units; a part of one left at the end is no sound.
    const DWORD whole = m_nUsed - m_nUsed % m_nUnit;
    if (whole > 0 && !m_decoder.Decode(m_buffer.get(), whole, *this))
        return false;
    std::memmove(m_buffer.get(), m_buffer.get() + whole, m_nUsed - whole);
    m_nUsed -= whole;
    if (final)
        m_nUsed = 0;
    return !m_bFailed;
}

bool CSoundSource::ProcessAdpcm(bool final)
{
    BYTE* buffer = m_buffer.get();
    if (m_nAdpcmBits == 0) {
        if (m_nUsed == 0)
            return true;
        m_nAdpcmBits = Bits(buffer, 0, 2) + 2;
        m_nAdpcmBit = 2;
    }
    const DWORD blockBits = m_format.nChannels * (kAdpcmBlockHeaderBits + (kAdpcmBlockSamples - 1) * m_nAdpcmBits);
    const DWORD available = m_nUsed * 8;
    // A zero byte after the data, read beside the last one.
    buffer[m_nUsed] = 0;
    DWORD bit = m_nAdpcmBit;
    // Whole blocks, a few to a packet; at the end also a last partial block
    // that has at least its header.
    while (available - bit >= blockBits || (final && available - bit >= kAdpcmBlockHeaderBits * m_format.nChannels)) {
        const DWORD blocks = std::min<DWORD>(kAdpcmBlocksPerPacket, (available - bit) / blockBits);
        const DWORD bits = blocks > 0 ? blocks * blockBits : available - bit;
        m_packet[0] = static_cast<BYTE>((m_nAdpcmBits - 2) << 6);
        CopyBehindCodeSize(m_packet.get(), buffer, bit, bits);
        if (!m_decoder.Decode(m_packet.get(), (2 + bits + 7) / 8, *this))
            return false;
        bit += bits;
    }
    if (final) {
        // The next stream block begins afresh with its own code size.
        m_nUsed = 0;
        m_nAdpcmBits = 0;
        return !m_bFailed;
    }
    // Keep the partial block from the byte its first bit lies in.
    const DWORD keepFrom = bit / 8;
    std::memmove(buffer, buffer + keepFrom, m_nUsed - keepFrom);
    m_nUsed -= keepFrom;
    m_nAdpcmBit = bit % 8;
    return !m_bFailed;
}

bool CSoundSource::ProcessSpeex(bool final)
{
    BYTE* buffer = m_buffer.get();
    DWORD at = 0;
    while (at < m_nUsed) {
        const long frame = SpeexFrameBytes(buffer + at, m_nUsed - at);
        if (frame < 0) {
            // Nothing to measure the rest by: it is dropped.
            at = m_nUsed;
            break;
        }
        if (frame == 0 || static_cast<DWORD>(frame) > m_nUsed - at)
            break;
        if (!m_decoder.Decode(buffer + at, static_cast<DWORD>(frame), *this))
            return false;
        at += static_cast<DWORD>(frame);
    }
    std::memmove(buffer, buffer + at, m_nUsed - at);
    m_nUsed -= at;
    if (final)
        m_nUsed = 0;
    return !m_bFailed;
}

bool CSoundSource::ProcessMp3(bool final)
{
    BYTE* buffer = m_buffer.get();
    DWORD at = 0;
    while (m_nUsed - at >= 4) {
        SMp3FrameHeader header;
        if (!ReadMp3FrameHeader(buffer + at, &header) || header.nLength < 4) {
            ++at;
            continue;
        }
        if (header.nLength > m_nUsed - at)
            break;  // the rest of the frame is still to come
        if (!m_bMp3Open) {
            SSoundFormat format = m_format;
            format.nRate = header.nRate;
            format.nChannels = static_cast<BYTE>(header.nChannels);
            if (!m_decoder.Open(format)) {
                m_bDecodable = false;
                m_nUsed = 0;
                return true;
            }
            m_bMp3Open = true;
        }
        if (!m_decoder.Decode(buffer + at, header.nLength, *this))
            return false;
        at += header.nLength;
    }
    std::memmove(buffer, buffer + at, m_nUsed - at);
    m_nUsed -= at;
    if (final)
        m_nUsed = 0;
    return !m_bFailed;
}
