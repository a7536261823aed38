// The Windows and browser builds link static libavcodec and libavutil built
// with only the decoders of SWF sound and the FLAC encoder.
#include "avcodec_library.h"

const SAvCodecLibrary* AvCodecLibrary()
{
    static const SAvCodecLibrary library = [] {
        av_log_set_level(AV_LOG_QUIET);
        UsePortableCpuFlags();
        return SAvCodecLibrary{avcodec_find_decoder, avcodec_alloc_context3, avcodec_open2, avcodec_free_context,
                               avcodec_send_packet,  avcodec_receive_frame,  av_packet_alloc, av_packet_free,
                               av_frame_alloc,       av_frame_free,          av_channel_layout_default,
                               av_log_set_level,     avcodec_find_encoder,   avcodec_send_frame,
                               avcodec_receive_packet, av_packet_unref,      av_packet_get_side_data,
                               av_frame_get_buffer,  av_frame_unref};
    }();
    return &library;
}

bool UsePortableCpuFlags()
{
    static const bool set = [] {
        av_force_cpu_flags(kPortableCpuFlags);
        return true;
    }();
    return set;
}
