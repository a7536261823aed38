// Each thread takes the next movie of the batch and has its own reader and
// its own progress window; they share only the temporary-copy place and the
// progress bar, both locked. The engine keeps no state of its own between
// readers.
#include "batch.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "cli_platform.h"
#include "file_row.h"
#include "progress_bar.h"

namespace {

// The line of a movie given twice: the earlier result under its own number,
// name and path. Its failure was reported once already.
MovieResult Repeated(const MovieResult& earlier, const MovieJob& job, size_t index)
{
    MovieResult result = earlier;
    result.row[kColNo] = std::to_string(index + 1);
    result.row[kColFile] = job.name;
    result.row[kColPath] = job.path;
    result.complaint.clear();
    return result;
}

}  // namespace

void RunBatch(const MovieSource& source, int threads, const ConvertSettings& settings, CProgressBar& bar,
              const std::function<void(size_t, const MovieResult&)>& onResult)
{
    // Movies taken ahead of the last line handed out; repeats within it
    // take the earlier result.
    const size_t ahead = std::max<size_t>(64, 4 * static_cast<size_t>(std::max(threads, 1)));
    struct SSlot {
        MovieResult result;
        MovieJob job;
        long long sameAs = -1;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::map<size_t, SSlot> ready;  // results not handed out yet
    size_t taken = 0;
    size_t handedOut = 0;
    bool exhausted = false;

    auto work = [&]() {
        size_t current = 0;
        // Made in this thread, so that the engine's sends from this thread
        // reach it directly.
        CProgressWindow window([&bar, &current](int percent) { bar.Show(current, percent); });
        for (;;) {
            SSlot slot;
            size_t i;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&]() { return exhausted || taken < handedOut + ahead; });
                if (exhausted)
                    break;
                if (!source(&slot.job, &slot.sameAs)) {
                    exhausted = true;
                    changed.notify_all();
                    break;
                }
                i = taken++;
            }
            const bool repeat = slot.sameAs >= 0 && i - static_cast<size_t>(slot.sameAs) <= ahead;
            if (!repeat) {
                slot.sameAs = -1;
                current = i;
                bar.Start(i, slot.job.name);
                // Without a bar to draw, the engine is told of no window
                // and spends nothing on progress.
                slot.result = ConvertMovieOrFail(slot.job, static_cast<int>(i + 1), settings,
                                                 bar.Enabled() ? window.Window() : nullptr);
                bar.Done(i);
            }
            {
                std::lock_guard<std::mutex> hold(lock);
                ready.emplace(i, std::move(slot));
            }
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(threads, 1); ++t)
        workers.emplace_back(work);

    // The results handed out lately, for the repeats that follow them.
    std::map<size_t, MovieResult> recent;
    for (size_t i = 0;; ++i) {
        SSlot slot;
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&]() { return ready.count(i) != 0 || (exhausted && i >= taken); });
            auto it = ready.find(i);
            if (it == ready.end())
                break;
            slot = std::move(it->second);
            ready.erase(it);
            handedOut = i + 1;
        }
        changed.notify_all();
        if (slot.sameAs >= 0)
            slot.result = Repeated(recent[static_cast<size_t>(slot.sameAs)], slot.job, i);
        onResult(i, slot.result);
        recent.emplace(i, std::move(slot.result));
        while (!recent.empty() && recent.begin()->first + ahead < i + 1)
            recent.erase(recent.begin());
    }
    for (std::thread& worker : workers)
        worker.join();
}
