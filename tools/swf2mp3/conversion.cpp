// A conversion writes through an output set: what it wrote is what the set
// put in place.
#include "conversion.h"

#include <algorithm>

#include "cli_platform.h"
#include "file_row.h"
#include "movie_model.h"
#include "output_set.h"
#include "silent_sound.h"
#include "sound_names.h"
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

// After what was written, or that nothing was: each sound that gave
// nothing, named, with why. A movie that failed says only why it failed.
void ReportSilent(const std::vector<SSilentSound>& silent, MovieResult* result)
{
    if (!result->complaint.empty())
        return;
    for (const SSilentSound& sound : silent)
        result->outcome.push_back(DescribeSilentSound(sound));
}

void ReportFailure(const SwfFailure& failure, MovieResult* result)
{
    result->complaint = DescribeSwfFailure(failure);
    result->outcome.push_back((result->outcome.empty() ? std::string(kNoSound) + ": " : std::string("failed: ")) +
                              result->complaint);
}

// Puts the set's files in place: *outcome the files (NAME.mp3 first), or
// why none or not all could be.
void PutInPlace(COutputSet& set, const std::string& mainPath, std::vector<std::string> written, MovieResult* result)
{
    SwfFailure failure;
    failure.kind = SwfFailure::kCreateOutput;
    std::vector<std::string> placed;
    if (set.Commit(&failure.path, &failure.error, &placed)) {
        result->outcome = std::move(written);
        result->yielded = !result->outcome.empty();
        return;
    }
    // The main file is first on the line, as in the files written.
    result->outcome.clear();
    for (const std::string& path : placed) {
        if (path == mainPath)
            result->outcome.insert(result->outcome.begin(), path);
        else
            result->outcome.push_back(path);
    }
    ReportFailure(failure, result);
}

// The sounds of the converter's walk that gave nothing.
void ReportSilentEntries(MovieResult* result)
{
    std::vector<SSilentSound> silent;
    for (const SMovieSound& sound : result->sounds) {
        if (sound.bSilent)
            silent.push_back(sound.Silent());
    }
    ReportSilent(silent, result);
}

// The engine's model of the movie's sound; false when its tags cannot be
// read, and then the model holds what could be.
bool ReadModel(CSwf& swf, SMovieModel* model)
{
    return swf.m_file.m_hFile != INVALID_HANDLE_VALUE && swf.m_nTagOffset > 0 &&
           BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), model);
}

// The sounds of the model listed and, unless only read, written one file a
// stream, clip or sound through set: *written gets the files. false when it
// failed, reported, with nothing of the set put in place.
bool WalkSounds(CSwf& swf, const SMovieModel& model, const MovieJob& job, const ConvertSettings& settings,
                HWND progressWindow, COutputSet& set, MovieResult* result, std::vector<std::string>* written)
{
    if (settings.info) {
        result->sounds = ListMovieSounds(model);
        return true;
    }
    CSoundFileNames names(job.folderText, job.stem, AudioFormatExtension(settings.format), settings.soundtrack,
                          job.folderStems.get());
    SMovieSoundFiles files;
    files.bEach = settings.each;
    files.bSprites = settings.sprites;
    files.bSoundtrack = settings.soundtrack;
    files.format = settings.format;
    files.folderText = job.folderText;
    files.stem = job.stem;
    files.pNames = &names;
    files.pOutput = &set;
    files.progressWindow = progressWindow;
    SMovieSounds sounds = WriteMovieSounds(swf, model, files);
    result->sounds = std::move(sounds.sounds);
    if (sounds.failure.kind != SwfFailure::kNone) {
        set.Discard();
        for (SMovieSound& sound : result->sounds)
            sound.file.clear();
        ReportFailure(sounds.failure, result);
        return false;
    }
    written->insert(written->end(), sounds.written.begin(), sounds.written.end());
    return true;
}

// The file whose presence says the movie is done: NAME.mp3 (.wav, .flac),
// or with --soundtrack NAME_soundtrack.mp3.
std::string MainPath(const MovieJob& job, const ConvertSettings& settings)
{
    return job.folderText + job.stem + (settings.soundtrack ? "_soundtrack" : "") +
           AudioFormatExtension(settings.format);
}

// --each, --sprites, --json and WAV or FLAC: a file a sound, as the engine
// writes them from its model.
void ConvertSounds(CSwf& swf, const MovieJob& job, const ConvertSettings& settings, HWND progressWindow,
                   MovieResult* result)
{
    SMovieModel model;
    ReadModel(swf, &model);
    const std::string mainPath = MainPath(job, settings);
    COutputSet set(mainPath);
    std::vector<std::string> written;
    if (!WalkSounds(swf, model, job, settings, progressWindow, set, result, &written))
        return;
    if (settings.info) {
        result->yielded = true;
        return;
    }
    PutInPlace(set, mainPath, std::move(written), result);
    if (!result->yielded && result->complaint.empty())
        result->outcome.push_back(kNoSound);
    ReportSilentEntries(result);
}

// The files of an earlier run that stand in place: the main file, which a
// conversion puts in place after the movie's other files, and beside it
// NAME_event.mp3 (.wav, .flac) when that stands too.
bool InPlace(const MovieJob& job, const ConvertSettings& settings, std::vector<std::string>* files)
{
    const std::string mainPath = MainPath(job, settings);
    if (!PathFileExistsA(mainPath.c_str()))
        return false;
    files->push_back(mainPath);
    const std::string eventPath = job.folderText + job.stem + "_event" + AudioFormatExtension(settings.format);
    if (!settings.each && !settings.soundtrack && PathFileExistsA(eventPath.c_str()))
        files->push_back(eventPath);
    return true;
}

// --soundtrack: the soundtrack in place of the movie's own files, then what
// --each and --sprites add, all in one set with the soundtrack last.
void ConvertSoundtrack(CSwf& swf, const MovieJob& job, const ConvertSettings& settings, HWND progressWindow,
                       MovieResult* result)
{
    result->hasSoundtrack = true;
    SMovieModel model;
    const bool modelRead = ReadModel(swf, &model);
    const std::string trackPath = MainPath(job, settings);
    COutputSet set(trackPath);
    if (modelRead)
        result->soundtrack = WriteSoundtrack(swf, model, trackPath, settings.format, &set);
    const SoundtrackResult& track = result->soundtrack;
    if (!track.failure.empty()) {
        set.Discard();
        result->complaint = track.failure;
        result->outcome.push_back(std::string(kNoSound) + ": " + track.failure);
        return;
    }
    // The soundtrack first on the line, among the files written.
    std::vector<std::string> written;
    if (!track.file.empty())
        written.push_back(track.file);
    if ((settings.json || settings.each || settings.sprites) &&
        !WalkSounds(swf, model, job, settings, progressWindow, set, result, &written)) {
        result->soundtrack.file.clear();
        return;
    }
    PutInPlace(set, trackPath, std::move(written), result);
    if (std::find(result->outcome.begin(), result->outcome.end(), track.file) == result->outcome.end())
        result->soundtrack.file.clear();
    if (!result->yielded && result->complaint.empty())
        result->outcome.push_back(kNoSound);
    ReportSilentEntries(result);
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
    std::vector<std::string> inPlace;
    if (settings.skipExisting && !settings.info && InPlace(job, settings, &inPlace)) {
        result.skipped = true;
        result.yielded = true;
        result.outcome.push_back(kSkipped);
        result.outcome.insert(result.outcome.end(), inPlace.begin(), inPlace.end());
        return result;
    }
    if (settings.soundtrack && !settings.info) {
        ConvertSoundtrack(swf, job, settings, progressWindow, &result);
        return result;
    }
    // --info lists sounds only in JSON. WAV and FLAC are written by the
    // converter's walk, MP3 by the engine's extractor, as the window writes it.
    const bool walk = settings.each || settings.sprites || settings.format != EAudioFormat::kMp3;
    if (settings.json || (!settings.info && walk)) {
        ConvertSounds(swf, job, settings, progressWindow, &result);
        return result;
    }
    if (settings.info) {
        result.yielded = true;
        return result;
    }

    const std::string outputPath = job.folderText + job.stem + ".mp3";
    const std::string eventPath = job.folderText + job.stem + "_event.mp3";
    COutputSet set(outputPath);
    swf.SetOutputSet(&set);
    swf.SetMessageHwnd(progressWindow);
    const int sound = swf.ParseSoundData2Mp3(outputPath.c_str());
    const SwfFailure& written = swf.GetFailure();
    if (written.kind != SwfFailure::kNone) {
        // Nothing of a movie that failed is put in place.
        set.Discard();
        ReportFailure(written, &result);
        return result;
    }
    std::vector<std::string> files;
    if (sound != 0) {
        for (const std::string& path : {outputPath, eventPath}) {
            if (set.Current(path) != path)
                files.push_back(path);
        }
    }
    PutInPlace(set, outputPath, std::move(files), &result);
    if (!result.yielded && result.complaint.empty())
        result.outcome.push_back(kNoSound);
    ReportSilent(swf.GetSilentSounds(), &result);
    return result;
}
