// libswresample converts in pieces of at most kChunk input frames, so that
// the output buffer has a fixed size.
#include "resampler.h"

#include "avcodec_library.h"
#include "swresample_library.h"

#include <new>

namespace {

constexpr DWORD kChunk = 4096;

}  // namespace

CResampler::CResampler() : m_pContext(nullptr), m_nInChannels(0), m_nOutChannels(0), m_nOutCapacity(0) {}

CResampler::~CResampler()
{
    Close();
}

BOOL CResampler::Open(DWORD inRate, int inChannels, DWORD outRate, int outChannels)
{
    Close();
    const SSwResampleLibrary* swr = SwResampleLibrary();
    const SAvCodecLibrary* av = AvCodecLibrary();
    if (swr == nullptr || av == nullptr || inRate == 0 || outRate == 0 || inChannels < 1 || inChannels > 2 || outChannels < 1 ||
        outChannels > 2)
        return FALSE;
    AVChannelLayout inLayout{};
    AVChannelLayout outLayout{};
    av->DefaultLayout(&inLayout, inChannels);
    av->DefaultLayout(&outLayout, outChannels);
    // Init runs only when the context was made; Close copes with either failure, since it frees
    // only a context that is there.
    if (swr->AllocSetOpts(&m_pContext, &outLayout, AV_SAMPLE_FMT_S16, static_cast<int>(outRate), &inLayout,
                          AV_SAMPLE_FMT_S16, static_cast<int>(inRate), 0, nullptr) < 0 ||
        swr->Init(m_pContext) < 0) {
        Close();
        return FALSE;
    }
    m_nInChannels = inChannels;
    m_nOutChannels = outChannels;
    // The most one chunk can give, with what the filter held back.
    m_nOutCapacity = swr->OutSamples(m_pContext, static_cast<int>(kChunk)) + 256;
    // The capacity is in sample frames, so the buffer takes that many shorts for each output
    // channel.
    m_out.reset(new (std::nothrow) short[static_cast<size_t>(m_nOutCapacity) * static_cast<size_t>(outChannels)]);
    if (!m_out) {
        Close();
        return FALSE;
    }
    return TRUE;
}

// Makes one conversion call, whose output must fit in m_out. No output, as while the filter still
// holds the input back, and a failed conversion both count as true, so false means only that the
// sink stopped.
bool CResampler::Run(const short* samples, DWORD frames, IPcmSink& sink)
{
    const SSwResampleLibrary* swr = SwResampleLibrary();
    const uint8_t* in = reinterpret_cast<const uint8_t*>(samples);
    // libswresample takes an array of plane pointers; packed samples have a single plane, so the
    // address of one pointer serves as that array.
    uint8_t* out = reinterpret_cast<uint8_t*>(m_out.get());
    const int made = swr->Convert(m_pContext, &out, m_nOutCapacity, samples != nullptr ? &in : nullptr,
                                  static_cast<int>(frames));
    return made <= 0 || sink.OnPcm(m_out.get(), static_cast<DWORD>(made));
}

bool CResampler::Convert(const short* samples, DWORD frames, IPcmSink& sink)
{
    if (m_pContext == nullptr)
        return true;
    while (frames > 0) {
        // 10000 frames go in as 4096, 4096 and 1808.
        const DWORD n = frames < kChunk ? frames : kChunk;
        if (!Run(samples, n, sink))
            return false;
        // The pointer steps in shorts, not frames: a full stereo chunk moves it by 8192.
        samples += n * static_cast<DWORD>(m_nInChannels);
        frames -= n;
    }
    return true;
}

bool CResampler::Finish(IPcmSink& sink)
{
    bool ok = true;
    if (m_pContext != nullptr) {
        // Drained until it gives nothing more.
        const SSwResampleLibrary* swr = SwResampleLibrary();
        // OutSamples gives an upper bound, which can stay above zero when nothing more comes, so
        // an empty conversion also ends the loop. Null input tells libswresample that the sound is
        // over.
        while (ok && swr->OutSamples(m_pContext, 0) > 0) {
            uint8_t* out = reinterpret_cast<uint8_t*>(m_out.get());
            const int made = swr->Convert(m_pContext, &out, m_nOutCapacity, nullptr, 0);
            if (made <= 0)
                break;
            ok = sink.OnPcm(m_out.get(), static_cast<DWORD>(made));
        }
    }
    // Closes even when the sink stopped, so another sound needs Open first.
    Close();
    return ok;
}

void CResampler::Close()
{
    // Free also sets the pointer to null, which makes a repeated Close harmless.
    if (m_pContext != nullptr)
        SwResampleLibrary()->Free(&m_pContext);
    m_out.reset();
    m_nOutCapacity = 0;
}
