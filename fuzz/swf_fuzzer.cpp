// Fuzz target: arbitrary bytes as a movie file, read and extracted the way a
// conversion does, in a scratch folder of its own, and walked once more into
// sprites and exports as the console converter's listings walk it. Beyond
// what the sanitizers catch, it stops on a temporary copy left behind, on
// output files that disagree with the result, and on a walk that reports
// tags out of place. Its soundtrack is rendered too, at the frame rate of
// the movie's header and for as many frames as the header counts when its
// ShowFrames are fewer (so a few bytes can ask for 65,535 frames at 1/256
// frame a second), cut at kTrackCut as a converter cuts one at its longest
// length: no input can stall the run.
// Each DoABC's abcFile is read on its own too: a file the reader takes must
// hold only what the machine can trust (each body it passes decodes whole,
// instruction by instruction, with its registers in bounds).
// Files go through the Win32 calls only, which the fuzz build keeps in
// memory.
#include "abc_code.h"
#include "abc_file.h"
#include "movie_model.h"
#include "soundtrack.h"
#include "swf.h"
#include "tag_walk.h"

#include <algorithm>
#include <cmath>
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

// A file that is there holds at least one byte: no empty file is called sound.
bool EmptyFile(const char* path)
{
    CRawFile file;
    BYTE byte;
    return file.Open(path, FILE_READ_DATA) && file.Read(&byte, 1) == 0;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

// Reads every tag body it is given to its end, so that bodies inside
// sprites are read across the tag cursor's buffer as sound is, and checks
// that each tag is reported where it lies: sprites one at a time, never
// nested, DefineSound at the top level only.
class CWalkChecker final : public ITagVisitor {
public:
    bool OnStreamHead(DWORD sprite, const SStreamHead&) override
    {
        Check(sprite == Where(), "stream head reported out of place");
        return true;
    }
    bool OnStreamBlock(DWORD sprite, CTagBody& body) override
    {
        Check(sprite == Where(), "stream block reported out of place");
        ReadToEnd(body);
        return true;
    }
    bool OnDefineSound(const SDefineSound&, CTagBody& data) override
    {
        Check(!m_bInSprite, "DefineSound reported inside a sprite");
        ReadToEnd(data);
        return true;
    }
    bool OnSpriteStart(WORD id) override
    {
        Check(!m_bInSprite, "sprites reported nested");
        m_bInSprite = true;
        m_nSprite = id;
        return true;
    }
    bool OnSpriteEnd(WORD id) override
    {
        Check(m_bInSprite && id == m_nSprite, "a sprite's end without its start");
        m_bInSprite = false;
        return true;
    }
    bool OnExport(WORD, const BYTE* name, DWORD length) override
    {
        Check(!m_bInSprite, "an export reported inside a sprite");
        Check(length <= kMaxExportName, "an export name past its limit");
        // Every byte of the name is read: AddressSanitizer checks they are there.
        for (DWORD i = 0; i < length; ++i)
            m_nSum += name[i];
        return true;
    }
    bool InSprite() const { return m_bInSprite; }

private:
    DWORD Where() const { return m_bInSprite ? m_nSprite : kTopLevel; }
    void ReadToEnd(CTagBody& body)
    {
        body.Drain([this](const BYTE* data, DWORD n) {
            m_nSum += data[0] + data[n - 1];
            return true;
        });
    }

    bool m_bInSprite = false;
    WORD m_nSprite = 0;
    DWORD m_nSum = 0;
};

// Takes the soundtrack, touching its samples' ends, and counts it.
class CTrackChecker final : public IPcmSink {
public:
    bool OnPcm(const short* samples, DWORD frames) override
    {
        m_nFrames += frames;
        m_nSum += static_cast<unsigned>(samples[0] + samples[2 * frames - 1]);
        return true;
    }
    bool OnSilence(unsigned long long frames) override
    {
        m_nFrames += frames;
        return true;
    }
    unsigned long long m_nFrames = 0;
    unsigned m_nSum = 0;
};

// Reads an abcFile; when the reader takes it, walks every body it passed.
void CheckAbc(const std::vector<BYTE>& bytes)
{
    SAbcFile abc;
    size_t at = 0;
    const AbcError error = ReadAbcFile(bytes.data(), bytes.size(), &abc, &at);
    Check(error == kAbcOk || at <= bytes.size(), "an abcFile's fault past its end");
    if (error != kAbcOk) {
        Check(abc.methods.empty() && abc.bodies.empty(), "an abcFile refused but kept");
        return;
    }
    for (const SAbcBody& body : abc.bodies) {
        Check(body.nMethod < abc.methods.size() && abc.methods[body.nMethod].nBody != kAbcNoBody, "a body's method");
        if (body.error != kAbcOk)
            continue;
        Check(body.nLocals <= kMaxAbcLocals, "a body's registers past their bound");
        SAbcInstruction op;
        for (size_t i = 0; i < body.code.size(); i = op.nNext)
            Check(DecodeAbcInstruction(body.code.data(), body.code.size(), i, &op), "a body passed that does not decode");
    }
    for (const SAbcInstance& instance : abc.instances)
        Check(!abc.Name(instance.nName).empty() || abc.strings[abc.multinames[instance.nName].nName].empty(), "a class's name");
}

// A second of track: frames at every rate, loops and stops, while the
// hundreds of voices that 4 KB can start at once (each resampled, with an
// envelope) still mix in a few seconds in this sanitized build, within the
// run's -timeout; 30 seconds of them took over a minute.
constexpr unsigned long long kTrackCut = kMixRate;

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
        if (read == 2 && swf.m_nTagOffset > 0) {
            CWalkChecker checker;
            if (WalkTags(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), checker, kWalkSprites | kWalkExports))
                Check(!checker.InSprite(), "a sprite's start without its end");
            SMovieModel model;
            if (BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), &model)) {
                for (const std::vector<BYTE>& abc : model.abcFiles)
                    CheckAbc(abc);
                model.root.nFrames = std::max<DWORD>(model.root.nFrames, swf.m_nFrameCount);
                CTrackChecker track;
                SSoundtrackSettings settings;
                settings.nMaxFrames = kTrackCut;
                const SSoundtrackReport report = RenderSoundtrack(
                    swf.m_file, model, static_cast<DWORD>(std::lround(swf.m_fFrameRate * 256)), track, settings);
                Check(track.m_nFrames == report.nSamples && report.nSamples <= kTrackCut, "soundtrack past its cut");
            }
        }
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
        Check(!EmptyFile("out.mp3") && !EmptyFile("out_event.mp3"), "an empty output file");
    }
    Check(!Exists("tmp.swf"), "temporary copy left behind");
    DeleteFileA("out.mp3");
    DeleteFileA("out_event.mp3");
    return 0;
}
