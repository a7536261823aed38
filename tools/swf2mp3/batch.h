// A batch of movies converted on several threads at once, each movie's line
// handed out in the order of the batch as soon as it and every line before
// it are ready. The movies are taken from a source one at a time, at most a
// window's worth ahead of the last line handed out, so that memory does not
// grow with the number of movies.
#pragma once

#include <functional>

#include "conversion.h"

class CProgressBar;

// Gives the next movie and, in *sameAs, the index of an earlier movie that
// is the same file under the same name (else -1); false at the end. Called
// from one thread at a time.
using MovieSource = std::function<bool(MovieJob* job, long long* sameAs)>;

// Converts the source's movies on up to `threads` threads. A movie that
// repeats one of the window before it is not converted again: its result is
// that movie's, under its own number and path. onResult runs in the calling
// thread, in order.
void RunBatch(const MovieSource& source, int threads, const ConvertSettings& settings, CProgressBar& bar,
              const std::function<void(size_t, const MovieResult&)>& onResult);
