// Fuzz target: arbitrary bytes as a movie file, read and extracted the way a
// conversion does, in a scratch folder of its own. Beyond what the sanitizers
// catch, it stops on a temporary copy left behind, and on output files that
// disagree with the result. Files go through the Win32 calls only, which the
// fuzz build keeps in memory.
#include "swf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class CSilentWindow final : public CMessageTarget {
public:
    LRESULT OnMessage(UINT message, WPARAM, LPARAM lParam) override
    {
        if (message == WM_SWF_PROGRESS)
            m_nLast = lParam;
        return 0;
    }
    LPARAM m_nLast = 0;
};

void EnterScratchFolder()
{
    static bool entered = false;
    if (entered)
        return;
    const char* temp = std::getenv("TMPDIR");
    std::string folder = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/brindlepot-fuzz-XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr || chdir(folder.c_str()) != 0)
        std::abort();
    entered = true;
}

bool Exists(const char* path)
{
    return PathFileExistsA(path) != FALSE;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

// AddressSanitizer holds freed memory back for 256 MB before reusing it, so
// that a long run keeps touching fresh pages. 16 MB still holds far more
// than one input frees, so a use after a free within a run is still caught.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnterScratchFolder();
    {
        CRawFile movie;
        Check(movie.Open("movie.swf", FILE_WRITE_DATA) &&
                  movie.Write(data, static_cast<DWORD>(size)) == static_cast<DWORD>(size),
              "cannot write the input");
    }

    {
        CSwf swf;
        CSilentWindow window;
        const int read = swf.ReadSwf("movie.swf");
        Check(read == 0 || read == 2, "ReadSwf result");
        swf.SetMessageHwnd(&window);
        const int extracted = swf.ParseSoundData2Mp3("out.mp3");
        Check(extracted == 0 || extracted == 1, "ParseSoundData2Mp3 result");
        if (read == 0)
            Check(extracted == 0, "sound from an unread movie");
        // The output files can always be created here, so sound means a
        // file at the output path, and no sound means no file at all.
        Check(Exists("out.mp3") == (extracted == 1), "output file and result disagree");
        if (extracted == 0)
            Check(!Exists("out_event.mp3"), "event file without sound");
    }
    Check(!Exists("tmp.swf"), "temporary copy left behind");
    DeleteFileA("out.mp3");
    DeleteFileA("out_event.mp3");
    return 0;
}
