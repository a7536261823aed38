// Each thread takes the next movie of the batch and has its own reader and
// its own progress window; they share only the temporary-copy place and the
// progress bar, both locked. The engine keeps no state of its own between
// readers.
#include "batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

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

// No exception leaves a thread: a movie that runs the program out of memory
// fails alone.
MovieResult ConvertOrFail(const MovieJob& job, size_t index, const ConvertSettings& settings, HWND window)
{
    std::string reason;
    try {
        return ConvertMovie(job, static_cast<int>(index + 1), settings, window);
    } catch (const std::bad_alloc&) {
        reason = "out of memory.";
    } catch (const std::exception& error) {
        reason = error.what();
    }
    MovieResult result;
    result.row = {std::to_string(index + 1), job.name, "", "", "", "", "", job.path};
    result.complaint = "Cannot convert " + job.path + ": " + reason;
    result.outcome.push_back("no sound written: " + result.complaint);
    return result;
}

}  // namespace

void RunBatch(const std::vector<MovieJob>& jobs, const std::vector<int>& sameAs, int threads,
              const ConvertSettings& settings, CProgressBar& bar,
              const std::function<void(size_t, const MovieResult&)>& onResult)
{
    const size_t count = jobs.size();
    std::vector<MovieResult> results(count);
    std::vector<bool> ready(count, false);
    std::mutex lock;
    std::condition_variable readyChanged;
    std::atomic<size_t> next{0};

    auto work = [&]() {
        size_t current = 0;
        // Made in this thread, so that the engine's sends from this thread
        // reach it directly.
        CProgressWindow window([&bar, &current](int percent) { bar.Show(current, percent); });
        for (;;) {
            const size_t i = next++;
            if (i >= count)
                break;
            MovieResult result;
            if (sameAs[i] < 0) {
                current = i;
                bar.Start(i, jobs[i].name);
                // Without a bar to draw, the engine is told of no window
                // and spends nothing on progress.
                result = ConvertOrFail(jobs[i], i, settings, bar.Enabled() ? window.Window() : nullptr);
                bar.Done(i);
            }
            {
                std::lock_guard<std::mutex> hold(lock);
                results[i] = std::move(result);
                ready[i] = true;
            }
            readyChanged.notify_all();
        }
    };

    std::vector<std::thread> workers;
    const size_t threadCount = std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), count);
    for (size_t t = 0; t < threadCount; ++t)
        workers.emplace_back(work);

    for (size_t i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> hold(lock);
        readyChanged.wait(hold, [&]() { return ready[i]; });
        hold.unlock();
        if (sameAs[i] >= 0)
            results[i] = Repeated(results[static_cast<size_t>(sameAs[i])], jobs[i], i);
        onResult(i, results[i]);
    }
    for (std::thread& worker : workers)
        worker.join();
}
