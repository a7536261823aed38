// Loads Debian's libavcodec and libavutil of the major versions we were
// built against, on first use.
#include "avcodec_library.h"

#include "shared_library_posix.h"

namespace {

// Fills a table of libav functions by opening the shared libraries at run time and looking up each
// name. AvCodecLibrary does this on its first call, silences logging and then applies the
// processor flags; UsePortableCpuFlags also works alone. Both keep their outcome in a static, so a
// failure is remembered and not tried again.
bool Load(SAvCodecLibrary* av)
{
    void* util = dlopen(BRINDLEPOT_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* codec = dlopen(BRINDLEPOT_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    // The libraries stay loaded for the life of the process.
    return util != nullptr && codec != nullptr && Find(codec, "avcodec_find_decoder", &av->FindDecoder) &&
           Find(codec, "avcodec_alloc_context3", &av->AllocContext) && Find(codec, "avcodec_open2", &av->Open) &&
           Find(codec, "avcodec_free_context", &av->FreeContext) &&
           Find(codec, "avcodec_send_packet", &av->SendPacket) &&
           Find(codec, "avcodec_receive_frame", &av->ReceiveFrame) &&
           Find(codec, "av_packet_alloc", &av->PacketAlloc) && Find(codec, "av_packet_free", &av->PacketFree) &&
           Find(util, "av_frame_alloc", &av->FrameAlloc) && Find(util, "av_frame_free", &av->FrameFree) &&
           Find(util, "av_channel_layout_default", &av->DefaultLayout) &&
           Find(util, "av_log_set_level", &av->LogSetLevel) &&
           Find(codec, "avcodec_find_encoder", &av->FindEncoder) &&
           Find(codec, "avcodec_send_frame", &av->SendFrame) &&
           Find(codec, "avcodec_receive_packet", &av->ReceivePacket) &&
           Find(codec, "av_packet_unref", &av->PacketUnref) &&
           Find(codec, "av_packet_get_side_data", &av->PacketSideData) &&
           Find(util, "av_frame_get_buffer", &av->FrameGetBuffer) && Find(util, "av_frame_unref", &av->FrameUnref);
}

}  // namespace

const SAvCodecLibrary* AvCodecLibrary()
{
    static SAvCodecLibrary library;
    // A failed Load may leave the table partly filled, so its address is given out only when every
    // step succeeded, the processor flags included. UsePortableCpuFlags runs inside this
    // initialiser and must never call AvCodecLibrary, since re-entering it is undefined.
    static const bool loaded = [] {
        if (!Load(&library))
            return false;
        library.LogSetLevel(AV_LOG_QUIET);
        return UsePortableCpuFlags();
    }();
    return loaded ? &library : nullptr;
}

bool UsePortableCpuFlags()
{
    // Opening a library that is already loaded yields the same copy, so the flags set here also
    // hold for the libavutil behind the table.
    static const bool set = [] {
        // libavutil stays loaded for the life of the process.
        void* util = dlopen(BRINDLEPOT_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        decltype(&av_force_cpu_flags) force = nullptr;
        if (util == nullptr || !Find(util, "av_force_cpu_flags", &force))
            return false;
        force(kPortableCpuFlags);
        return true;
    }();
    return set;
}
