// The Windows and browser builds link a static libswresample.
#include "swresample_library.h"

#include "avcodec_library.h"

const SSwResampleLibrary* SwResampleLibrary()
{
    static const SSwResampleLibrary library = [] {
        UsePortableCpuFlags();
        return SSwResampleLibrary{swr_alloc_set_opts2, swr_init, swr_free, swr_convert, swr_get_out_samples};
    }();
    return &library;
}
