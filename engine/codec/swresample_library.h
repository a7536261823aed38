// The few libswresample functions the resampler calls, as a table: linked
// in on Windows and in the browser, loaded on first use on Linux, as
// libavcodec is.
#pragma once

extern "C" {
#include <libswresample/swresample.h>
}

struct SSwResampleLibrary {
    decltype(&swr_alloc_set_opts2) AllocSetOpts;
    decltype(&swr_init) Init;
    decltype(&swr_free) Free;
    decltype(&swr_convert) Convert;
    decltype(&swr_get_out_samples) OutSamples;
};

// The table, every entry set; nullptr when the library cannot be had.
// Loaded once per process, thread-safe.
const SSwResampleLibrary* SwResampleLibrary();
