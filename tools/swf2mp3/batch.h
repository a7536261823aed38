// A batch of movies converted on several threads at once, each movie's line
// handed out in the order of the batch as soon as it and every line before
// it are ready.
#pragma once

#include <functional>
#include <vector>

#include "conversion.h"

class CProgressBar;

// Converts jobs[i] on up to `threads` threads. A job whose sameAs[i] names
// an earlier job (the same file given twice) is not converted again: its
// result is that job's, under its own number and path. onResult runs in the
// calling thread, in order.
void RunBatch(const std::vector<MovieJob>& jobs, const std::vector<int>& sameAs, int threads,
              const ConvertSettings& settings, CProgressBar& bar,
              const std::function<void(size_t, const MovieResult&)>& onResult);
