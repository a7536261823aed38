// What a conversion wrote is told from the files' state before and after,
// since the engine names its companion file itself.
#include "conversion.h"

#include "cli_platform.h"
#include "file_row.h"
#include "swf.h"
#include "swf_failure.h"
#include "system_error.h"
#include "temp_copies.h"

namespace {

const char kNoSound[] = "no sound written";
const char kNotAMovie[] = "not a readable SWF movie";

// Each of the two names that was created or rewritten during the call.
std::vector<std::string> WrittenFiles(const std::string& outputPath, const FileStamp& outputBefore,
                                      const std::string& eventPath, const FileStamp& eventBefore)
{
    std::vector<std::string> written;
    const FileStamp outputAfter = GetFileStamp(outputPath);
    const FileStamp eventAfter = GetFileStamp(eventPath);
    if (outputAfter.exists && outputAfter != outputBefore)
        written.push_back(outputPath);
    if (eventAfter.exists && eventAfter != eventBefore)
        written.push_back(eventPath);
    if (written.empty()) {
        // Rewritten with the same size within one tick of the file system's
        // clock: the engine reported sound, so name what stands there.
        if (outputAfter.exists)
            written.push_back(outputPath);
        if (eventAfter.exists)
            written.push_back(eventPath);
    }
    return written;
}

// Why a movie could not be read: its temporary copy's failure, the system's
// reason when the file cannot be opened, else that it is no movie.
std::string ReadFailure(const std::string& path, std::string tempFailure, bool* isFailure)
{
    if (!tempFailure.empty()) {
        *isFailure = true;
        return tempFailure;
    }
    // Opened again only after a failure, to learn why.
    CRawFile probe;
    if (!probe.Open(path.c_str(), FILE_READ_DATA)) {
        *isFailure = true;
        return "Cannot read " + path + ": " + SystemErrorText(GetLastError());
    }
    *isFailure = false;
    return kNotAMovie;
}

// The signature as the movie's own file has it (the reader sees the plain
// copy of a compressed one).
std::string SignatureOf(const std::string& path)
{
    CRawFile file;
    char bytes[3];
    if (!file.Open(path.c_str(), FILE_READ_DATA) || file.Read(bytes, sizeof bytes) != sizeof bytes)
        return std::string();
    return std::string(bytes, sizeof bytes);
}

void ReportFailure(const SwfFailure& failure, MovieResult* result)
{
    result->complaint = DescribeSwfFailure(failure);
    result->outcome.push_back((result->outcome.empty() ? std::string(kNoSound) + ": " : std::string("failed: ")) +
                              result->complaint);
}

// --each, --sprites and --json: the converter's own walk.
void ConvertSounds(CSwf& swf, const MovieJob& job, const ConvertSettings& settings, HWND progressWindow,
                   MovieResult* result)
{
    MovieSoundsSettings walk;
    walk.write = !settings.info;
    walk.each = settings.each;
    walk.sprites = settings.sprites;
    walk.folderText = settings.folderText;
    walk.stem = job.stem;
    walk.batchStems = settings.batchStems;
    walk.progressWindow = progressWindow;
    MovieSounds sounds = ExtractMovieSounds(swf, walk);
    result->sounds = std::move(sounds.sounds);
    if (settings.info) {
        result->yielded = true;
        return;
    }
    result->outcome = sounds.written;
    if (sounds.failure.kind != SwfFailure::kNone) {
        ReportFailure(sounds.failure, result);
        return;
    }
    result->yielded = !result->outcome.empty();
    if (!result->yielded)
        result->outcome.push_back(kNoSound);
}

}  // namespace

MovieResult ConvertMovie(const MovieJob& job, int rowNo, const ConvertSettings& settings, HWND progressWindow)
{
    MovieResult result;
    CSwf swf;
    swf.SetTempCopyPlace(settings.tempCopies);
    const bool readable = swf.ReadSwf(job.path.c_str()) != 0;
    // Taken even after success: a copy may have been made on a second try.
    std::string tempFailure = settings.tempCopies != nullptr ? settings.tempCopies->TakeFailure() : std::string();
    result.row = FormatFileRow(rowNo, job.name.c_str(), swf, job.path.c_str());
    std::string unreadable;
    bool failure = false;
    if (!readable)
        unreadable = ReadFailure(job.path, std::move(tempFailure), &failure);
    if (failure)
        result.complaint = unreadable;

    if (settings.json)
        result.signature = SignatureOf(job.path);

    if (!readable) {
        result.outcome.push_back(settings.info ? unreadable : std::string(kNoSound) + ": " + unreadable);
        return result;
    }
    // --info lists sounds only in JSON.
    if (settings.json || (!settings.info && (settings.each || settings.sprites))) {
        ConvertSounds(swf, job, settings, progressWindow, &result);
        return result;
    }
    if (settings.info) {
        result.yielded = true;
        return result;
    }

    const std::string outputPath = settings.folderText + job.stem + ".mp3";
    const std::string eventPath = settings.folderText + job.stem + "_event.mp3";
    const FileStamp outputBefore = GetFileStamp(outputPath);
    const FileStamp eventBefore = GetFileStamp(eventPath);
    swf.SetMessageHwnd(progressWindow);
    const int sound = swf.ParseSoundData2Mp3(outputPath.c_str());
    const SwfFailure& written = swf.GetFailure();
    if (written.kind != SwfFailure::kNone) {
        // What the failed file holds is not the movie's sound; the other
        // file, when there is one, is whole.
        for (const std::string& path : WrittenFiles(outputPath, outputBefore, eventPath, eventBefore)) {
            if (path != written.path)
                result.outcome.push_back(path);
        }
        ReportFailure(written, &result);
        return result;
    }
    if (sound != 0)
        result.outcome = WrittenFiles(outputPath, outputBefore, eventPath, eventBefore);
    result.yielded = !result.outcome.empty();
    if (!result.yielded)
        result.outcome.push_back(kNoSound);
    return result;
}
