// The few libavcodec and libavutil functions the sound decoder and the FLAC
// writer call, as a table. On Windows and in the browser the libraries are
// linked in; on Linux they are loaded on first use, so that a movie of MP3
// sound alone never pays for loading them (Debian's libavcodec brings nearly
// a hundred libraries with it).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

struct SAvCodecLibrary {
    decltype(&avcodec_find_decoder) FindDecoder;
    decltype(&avcodec_alloc_context3) AllocContext;
    decltype(&avcodec_open2) Open;
    decltype(&avcodec_free_context) FreeContext;
    decltype(&avcodec_send_packet) SendPacket;
    decltype(&avcodec_receive_frame) ReceiveFrame;
    decltype(&av_packet_alloc) PacketAlloc;
    decltype(&av_packet_free) PacketFree;
    decltype(&av_frame_alloc) FrameAlloc;
    decltype(&av_frame_free) FrameFree;
    decltype(&av_channel_layout_default) DefaultLayout;
    decltype(&av_log_set_level) LogSetLevel;
    // Encoding (the FLAC writer).
    decltype(&avcodec_find_encoder) FindEncoder;
    decltype(&avcodec_send_frame) SendFrame;
    decltype(&avcodec_receive_packet) ReceivePacket;
    decltype(&av_packet_unref) PacketUnref;
    decltype(&av_packet_get_side_data) PacketSideData;
    decltype(&av_frame_get_buffer) FrameGetBuffer;
    decltype(&av_frame_unref) FrameUnref;
};

// The processor features FFmpeg's routines may use: none, so that it runs
// its plain C code on every platform. Its x86 assembly (all of it in
// Debian's libavcodec on Linux, its inline part in the Windows build, none
// in the browser's) sums floating-point samples in another order, and so
// decodes MP3 and Nellymoser, resamples and chooses FLAC's predictors a
// little differently: with none, every build of Brindlepot writes the same
// files, byte for byte.
constexpr int kPortableCpuFlags = 0;

// The table, every entry set; nullptr when the libraries cannot be had.
// Loaded once per process, thread-safe; libav's logging is silenced and its
// processor features are kPortableCpuFlags.
const SAvCodecLibrary* AvCodecLibrary();

// Sets libavutil's processor features, which libavcodec and libswresample
// both take, to kPortableCpuFlags, once per process (thread-safe) and
// before either library's first use; false when libavutil cannot be had.
bool UsePortableCpuFlags();
