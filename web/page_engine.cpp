// The page's engine, run in its Web Worker: swf2mp3's conversion of a movie,
// one movie at a time, as `swf2mp3 [OPTIONS] PATH...` converts the movies
// named one by one on its command line into the current folder. The worker
// places each movie at its path under the current folder, asks for its
// line, and takes the files that appeared beside it.
#include <emscripten.h>

#include <memory>
#include <string>

#include "audio_format.h"
#include "cli_platform.h"
#include "conversion.h"
#include "row_text.h"
#include "stem_table.h"
#include "temp_copies.h"

namespace {

struct SBatch {
    ConvertSettings settings;
    // The stems of the one output folder, as swf2mp3's command line keeps them.
    std::shared_ptr<CStemTable> stems;
    std::unique_ptr<CTempCopies> tempCopies;
    long long movies = 0;
};

SBatch g_batch;
// The text last handed to JavaScript, alive until the next call.
std::string g_answer;

// The movie's stem in the batch's one output folder. Each movie is a file of
// its own (the worker hands a file once), never the same file as an earlier
// one, so the stem table is given a key of the movie's number.
std::string TakeStem(const std::string& path, const std::string& name)
{
    long long sameAs = -1;
    const long long index = g_batch.movies++;
    return g_batch.stems->Take(name, std::to_string(index) + ":" + path, index, &sameAs);
}

// Each percent of the movie's progress, to the worker.
void ReportPercent(int percent)
{
    EM_ASM({ Module.onPercent($0); }, percent);
}

}  // namespace

extern "C" {

// Starts a batch with the choices of swf2mp3's --sprites, --each,
// --soundtrack, --cues and --format ("mp3", "wav" or "flac"). False when
// swf2mp3 would refuse them.
EMSCRIPTEN_KEEPALIVE bool BatchBegin(bool sprites, bool each, bool soundtrack, bool cues, const char* format)
{
    g_batch = SBatch();
    SSoundChoices& choices = g_batch.settings.choices;
    choices.bSprites = sprites;
    choices.bEach = each;
    choices.bSoundtrack = soundtrack;
    choices.bCues = cues;
    if (!ParseAudioFormat(format, &choices.format) || (cues && !soundtrack))
        return false;
    g_batch.stems = std::make_shared<CStemTable>();
    g_batch.tempCopies.reset(new CTempCopies(std::string()));
    g_batch.settings.tempCopies = g_batch.tempCopies.get();
    return true;
}

// Takes the stem of a movie of the batch without converting it: for a
// batch that goes on in a new engine after its last one failed.
EMSCRIPTEN_KEEPALIVE void BatchPass(const char* path, const char* name)
{
    TakeStem(path, name);
}

// Converts the movie at path, relative to the current folder, into the
// current folder; name is its file name. Answers its line as swf2mp3 prints it, then a line feed
// and what swf2mp3 would say of it on standard error (or nothing).
EMSCRIPTEN_KEEPALIVE const char* BatchConvert(const char* path, const char* name)
{
    MovieJob job;
    job.path = path;
    job.name = name;
    job.stem = TakeStem(path, name);
    job.folderStems = g_batch.stems;
    CProgressWindow window(ReportPercent);
    const MovieResult result =
        ConvertMovieOrFail(job, static_cast<int>(g_batch.movies), g_batch.settings, window.Window());
    std::vector<std::string> fields = result.row;
    fields.insert(fields.end(), result.outcome.begin(), result.outcome.end());
    g_answer = JoinFields(fields) + '\n' + result.complaint;
    return g_answer.c_str();
}

}  // extern "C"
