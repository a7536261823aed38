// A conversion is the engine's: what it put in place is what the movie
// wrote. Here it becomes the texts that report it.
#include "conversion.h"

#include <exception>
#include <new>

#include "cli_platform.h"
#include "file_row.h"
#include "json_text.h"
#include "movie_model.h"
#include "silent_sound.h"
#include "swf.h"
#include "swf_failure.h"
#include "system_error.h"
#include "temp_copies.h"

namespace {

const char kNoSound[] = "no sound written";
const char kNotAMovie[] = "not a readable SWF movie";
const char kSkipped[] = "skipped";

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

SMovieFilesJob FilesJob(const MovieJob& job, const ConvertSettings& settings, HWND progressWindow)
{
    SMovieFilesJob files;
    files.choices = settings.choices;
    files.bListSounds = settings.json;
    files.folderText = job.folderText;
    files.stem = job.stem;
    files.pFolderStems = job.folderStems.get();
    files.progressWindow = progressWindow;
    return files;
}

// The files of an earlier run that stand in place: the main file, which a
// conversion puts in place after the movie's other files, and beside it
// NAME_event.mp3 (.wav, .flac) when that stands too.
bool InPlace(const MovieJob& job, const ConvertSettings& settings, std::vector<std::string>* files)
{
    const std::string mainPath = MainFilePath(FilesJob(job, settings, nullptr));
    if (!PathFileExistsA(mainPath.c_str()))
        return false;
    files->push_back(mainPath);
    const SSoundChoices& choices = settings.choices;
    const std::string eventPath = job.folderText + job.stem + "_event" + AudioFormatExtension(choices.format);
    if (!choices.bEach && !choices.bSoundtrack && PathFileExistsA(eventPath.c_str()))
        files->push_back(eventPath);
    return true;
}

// The movie's files as the engine writes them for the options.
void ConvertSounds(CSwf& swf, const MovieJob& job, const ConvertSettings& settings, HWND progressWindow,
                   MovieResult* result)
{
    SMovieFiles files = WriteMovieFiles(swf, FilesJob(job, settings, progressWindow));
    result->sounds = std::move(files.sounds);
    result->soundtrack = std::move(files.soundtrack);
    result->outcome = std::move(files.files);
    if (!files.failure.empty()) {
        result->complaint = files.failure;
        result->outcome.push_back((result->outcome.empty() ? std::string(kNoSound) + ": " : std::string("failed: ")) +
                                  files.failure);
        return;
    }
    result->yielded = !result->outcome.empty();
    if (!result->yielded)
        result->outcome.push_back(kNoSound);
    // What the track lacks, right after its file (or that none was written).
    std::vector<std::string> lacks;
    if (!result->soundtrack.file.empty() && result->soundtrack.report.bCut)
        lacks.push_back("soundtrack cut at " + JsonNumber(settings.choices.fMaxSeconds) + " seconds (--max-seconds)");
    if (swf.IsCutShort()) {
        result->cutShort = true;
        lacks.push_back("movie cut short: its track holds the " + std::to_string(result->soundtrack.report.nFrames) +
                        " frames read");
    }
    result->incomplete = !lacks.empty();
    // Silence left off loses no sound.
    if (result->soundtrack.nSilenceLeftOff != 0)
        lacks.push_back("last " + JsonNumber(result->soundtrack.SilenceLeftOffSeconds()) +
                        " seconds of silence left off");
    result->outcome.insert(result->outcome.begin() + 1, lacks.begin(), lacks.end());
    // Each sound that gave nothing, named, with why.
    for (const SSilentSound& sound : files.silent)
        result->outcome.push_back(DescribeSilentSound(sound));
}

}  // namespace

MovieResult ConvertMovie(const MovieJob& job, int rowNo, const ConvertSettings& settings, HWND progressWindow)
{
    MovieResult result;
    CSwf swf;
    swf.SetTempCopyPlace(settings.tempCopies);
    // A soundtrack renders the frames that can be read of a compressed movie
    // cut short, and says so.
    swf.SetTakeCutShort(settings.choices.bSoundtrack && !settings.info);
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
    std::vector<std::string> inPlace;
    if (settings.skipExisting && !settings.info && InPlace(job, settings, &inPlace)) {
        result.skipped = true;
        result.yielded = true;
        result.outcome.push_back(kSkipped);
        result.outcome.insert(result.outcome.end(), inPlace.begin(), inPlace.end());
        return result;
    }
    if (settings.info) {
        // --info lists sounds only in JSON, none written.
        if (settings.json) {
            SMovieModel model;
            ReadMovieModel(swf, &model);
            result.sounds = ListMovieSounds(model);
        }
        result.yielded = true;
        return result;
    }
    result.hasSoundtrack = settings.choices.bSoundtrack;
    ConvertSounds(swf, job, settings, progressWindow, &result);
    return result;
}

MovieResult ConvertMovieOrFail(const MovieJob& job, int rowNo, const ConvertSettings& settings, HWND progressWindow)
{
    std::string reason;
    try {
        return ConvertMovie(job, rowNo, settings, progressWindow);
    } catch (const std::bad_alloc&) {
        reason = "out of memory.";
    } catch (const std::exception& error) {
        reason = error.what();
    }
    MovieResult result;
    result.row = {std::to_string(rowNo), job.name, "", "", "", "", "", job.path};
    result.complaint = "Cannot convert " + job.path + ": " + reason;
    result.outcome.push_back("no sound written: " + result.complaint);
    return result;
}
