// The Windows build links static libavcodec and libavutil built with only
// the decoders of SWF sound.
#include "avcodec_library.h"

const SAvCodecLibrary* AvCodecLibrary()
{
    static const SAvCodecLibrary library = [] {
        av_log_set_level(AV_LOG_QUIET);
        return SAvCodecLibrary{avcodec_find_decoder, avcodec_alloc_context3, avcodec_open2, avcodec_free_context,
                               avcodec_send_packet,  avcodec_receive_frame,  av_packet_alloc, av_packet_free,
                               av_frame_alloc,       av_frame_free,          av_channel_layout_default,
                               av_log_set_level};
    }();
    return &library;
}
