// The scratch directory: created under the system's temporary folder and
// made current for the test, removed afterwards.
#include "scratch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>

// The counter keeps two tests of one process apart even if they read the same clock stamp, and the
// stamp keeps apart processes whose counters both begin at 0.
void ScratchTest::SetUp()
{
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_dir = fs::temp_directory_path() /
            ("brindlepot-engine-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(m_dir);
    m_previous = fs::current_path();
    fs::current_path(m_dir);
}

void ScratchTest::TearDown()
{
    // The directory is left before it is removed, since some systems refuse to delete a process's
    // current directory. A removal that fails is reported into the error code, so it neither
    // throws nor fails the test.
    fs::current_path(m_previous);
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

std::string ScratchTest::Put(const std::string& name, const Bytes& bytes)
{
    const std::string path = (m_dir / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<std::string> ScratchTest::Files() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

Bytes Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(path, ignored);
}
