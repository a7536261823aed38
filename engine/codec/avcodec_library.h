// The few libavcodec and libavutil functions the sound decoder and the FLAC
// writer call, as a table. On Windows the libraries are linked in; on Linux they are loaded on
// first use, so that a movie of MP3 sound alone never pays for loading them
// (Debian's libavcodec brings nearly a hundred libraries with it).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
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

// The table, every entry set; nullptr when the libraries cannot be had.
// Loaded once per process, thread-safe; libav's logging is silenced.
const SAvCodecLibrary* AvCodecLibrary();
