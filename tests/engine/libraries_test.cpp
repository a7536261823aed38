// The libraries behind the engine's seams are linked in and complete: both
// builds carry liblzma, every sound decoder the engine asks libavcodec for,
// and a LAME that takes the MP3 encoder's settings.
#include <gtest/gtest.h>
#include <lzma.h>

extern "C" {
#include <libavcodec/avcodec.h>
}
#include <lame/lame.h>

namespace {

TEST(LibrariesTest, LzmaDecodesWhatItEncodes)
{
    // sizeof text counts the terminating NUL, so it is packed and compared too.
    const uint8_t text[] = "a small text, a small text, a small text";
    uint8_t packed[256];
    size_t packedSize = 0;
    ASSERT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC32, nullptr, text, sizeof text, packed, &packedSize,
                                      sizeof packed),
              LZMA_OK);
    uint8_t unpacked[sizeof text];
    // A ceiling on the decoder's memory, 64 MiB; needing more makes the decode fail instead of
    // allocating.
    uint64_t memlimit = 64u << 20;
    // Both are positions the decoder advances, so they start at 0; out ends as the number of bytes
    // unpacked, and a short result fails the comparison below.
    size_t in = 0, out = 0;
    ASSERT_EQ(lzma_stream_buffer_decode(&memlimit, 0, nullptr, packed, &in, packedSize, unpacked, &out,
                                        sizeof unpacked),
              LZMA_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unpacked), out),
              std::string(reinterpret_cast<const char*>(text), sizeof text));
}

TEST(LibrariesTest, AvcodecHasEverySoundDecoder)
{
    const AVCodecID ids[] = {AV_CODEC_ID_ADPCM_SWF, AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_U8,
                             AV_CODEC_ID_NELLYMOSER, AV_CODEC_ID_PCM_ALAW, AV_CODEC_ID_PCM_MULAW,
                             AV_CODEC_ID_SPEEX};
    for (AVCodecID id : ids) {
        SCOPED_TRACE(avcodec_get_name(id));
        const AVCodec* codec = avcodec_find_decoder(id);
        ASSERT_NE(codec, nullptr);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        ASSERT_NE(context, nullptr);
        // Raw sound carries no header to take these from, so rate and channel layout are set
        // before the open, where a decoder may refuse a missing channel count.
        context->sample_rate = 22050;
        av_channel_layout_default(&context->ch_layout, 1);
        // Not an ASSERT: a decoder that fails to open still has its context freed, and the
        // remaining ids are still tried.
        EXPECT_EQ(avcodec_open2(context, codec, nullptr), 0);
        avcodec_free_context(&context);
    }
}

TEST(LibrariesTest, LameTakesEncoderSettings)
{
    lame_global_flags* lame = lame_init();
    ASSERT_NE(lame, nullptr);
    lame_set_in_samplerate(lame, 11025);
    lame_set_num_channels(lame, 2);
    lame_set_quality(lame, 2);
    // Checks the settings made above as a set, so it comes after them; a negative result means
    // LAME refused them.
    EXPECT_EQ(lame_init_params(lame), 0);
    lame_close(lame);
}

}  // namespace
