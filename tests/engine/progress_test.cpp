// Progress past the header's frame count: every value up to 100 arrives,
// then at most one value per interval, and always the last one.
#include "progress.h"
#include "progress_recorder.h"

#include <gtest/gtest.h>

namespace {

unsigned long long g_now = 0;
unsigned long long FakeClock()
{
    return g_now;
}

// Frames of a movie whose header counts `count`, walked `ms` milliseconds
// apart, with `frames` frames in all.
std::vector<long long> Walk(WORD count, int frames, unsigned long long ms)
{
    ProgressRecorder recorder;
    g_now = 1000;
    {
        CProgress progress(recorder.Window(), count, FakeClock);
        for (int i = 0; i < frames; ++i) {
            progress.Frame();
            g_now += ms;
        }
    }
    return recorder.Values();
}

TEST(Progress, PastTheEndValuesArePacedAndTheLastArrives)
{
    // A well-formed movie: every percentage, however fast.
    std::vector<long long> all;
    for (int v = 1; v <= 100; ++v)
        all.push_back(v);
    EXPECT_EQ(Walk(100, 100, 0), all);

    // Ten times the frames the header counts, 1 ms per frame: 100 values up
    // to 100 (sent at 99 ms), then one a percent later each time 33 ms have
    // passed (133 at 132 ms, 166, ... 991 at 990 ms), then the last, 1000.
    std::vector<long long> paced = all;
    for (long long v = 133; v <= 991; v += 33)
        paced.push_back(v);
    paced.push_back(1000);
    EXPECT_EQ(Walk(100, 1000, 1), paced);

    // Slow enough to see each value: nothing is held back.
    EXPECT_EQ(Walk(2, 4, 40), (std::vector<long long>{50, 100, 150, 200}));
    // No time passes: after 100, only the last value.
    EXPECT_EQ(Walk(2, 6, 0), (std::vector<long long>{50, 100, 300}));
}

}  // namespace
