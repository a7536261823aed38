// One output set holds all of a movie's files; what it put in place is what
// the movie wrote.
#include "movie_files.h"

#include <algorithm>

#include "cue_list.h"
#include "movie_model.h"
#include "output_set.h"
#include "sound_names.h"
#include "swf.h"
#include "swf_failure.h"
#include "work_progress.h"

namespace {

bool HasEventSounds(const SMovieModel& model)
{
    return std::any_of(model.inventory.begin(), model.inventory.end(),
                       [](const SSoundItem& item) { return item.kind == SSoundItem::kEvent && item.nId >= 0; });
}

// The sounds of the model written one file a stream, clip or sound through
// set: *written gets the files. false when it failed, with nothing of the
// set put in place.
bool WriteSounds(CSwf& swf, const SMovieModel& model, const SMovieFilesJob& job, COutputSet& set,
                CWorkProgress& progress, SMovieFiles* result, std::vector<std::string>* written)
{
    const SSoundChoices& choices = job.choices;
    CSoundFileNames names(job.folderText, job.stem, AudioFormatExtension(choices.format), choices.bSoundtrack,
                          job.pFolderStems);
    SMovieSoundFiles files;
    files.choices = choices;
    files.folderText = job.folderText;
    files.stem = job.stem;
    files.pNames = &names;
    files.pOutput = &set;
    files.pProgress = &progress;
    SMovieSounds sounds = WriteMovieSounds(swf, model, files);
    result->sounds = std::move(sounds.sounds);
    if (sounds.failure.kind != SwfFailure::kNone) {
        set.Discard();
        for (SMovieSound& sound : result->sounds)
            sound.file.clear();
        result->failure = DescribeSwfFailure(sounds.failure);
        return false;
    }
    written->insert(written->end(), sounds.written.begin(), sounds.written.end());
    return true;
}

// Puts the set's files in place: the files written, or when one cannot be
// put in place, those that were (the main file first) and why.
void PutInPlace(COutputSet& set, const std::string& mainPath, std::vector<std::string> written, SMovieFiles* result)
{
    SwfFailure failure;
    failure.kind = SwfFailure::kCreateOutput;
    std::vector<std::string> placed;
    if (set.Commit(&failure.path, &failure.error, &placed)) {
        result->files = std::move(written);
        return;
    }
    for (const std::string& path : placed) {
        if (path == mainPath)
            result->files.insert(result->files.begin(), path);
        else
            result->files.push_back(path);
    }
    result->failure = DescribeSwfFailure(failure);
}

}  // namespace

bool ReadMovieModel(CSwf& swf, SMovieModel* model)
{
    return swf.m_file.m_hFile != INVALID_HANDLE_VALUE && swf.m_nTagOffset > 0 &&
           BuildMovieModel(swf.m_file, static_cast<DWORD>(swf.m_nTagOffset), model);
}

std::string MainFilePath(const SMovieFilesJob& job)
{
    return job.folderText + job.stem + (job.choices.bSoundtrack ? "_soundtrack" : "") +
           AudioFormatExtension(job.choices.format);
}

namespace {

// NAME.mp3 and NAME_event.mp3 as the reader's extraction writes them.
SMovieFiles WriteDefaultFiles(CSwf& swf, const SMovieFilesJob& job)
{
    SMovieFiles result;
    const std::string mainPath = MainFilePath(job);
    const std::string eventPath = job.folderText + job.stem + "_event.mp3";
    COutputSet set(mainPath);
    swf.SetOutputSet(&set);
    swf.SetMessageHwnd(job.progressWindow);
    const int sound = swf.ParseSoundData2Mp3(mainPath.c_str());
    swf.SetOutputSet(nullptr);
    result.silent = swf.GetSilentSounds();
    if (swf.GetFailure().kind != SwfFailure::kNone) {
        // Nothing of a movie that failed is put in place.
        set.Discard();
        result.failure = DescribeSwfFailure(swf.GetFailure());
        return result;
    }
    std::vector<std::string> written;
    if (sound != 0) {
        for (const std::string& path : {mainPath, eventPath}) {
            if (set.Current(path) != path)
                written.push_back(path);
        }
    }
    PutInPlace(set, mainPath, std::move(written), &result);
    return result;
}

SMovieFiles WriteModelFiles(CSwf& swf, const SMovieFilesJob& job)
{
    SMovieFiles result;
    const SSoundChoices& choices = job.choices;
    SMovieModel model;
    const bool modelRead = ReadMovieModel(swf, &model);
    // With the soundtrack the sounds' writing only adds the clips' and the
    // sounds' own files, or lists the sounds.
    const bool sounds = !choices.bSoundtrack || job.bListSounds || choices.bEach || choices.bSprites;
    const bool track = choices.bSoundtrack && modelRead;
    const int steps = (track ? 1 : 0) + (sounds ? 1 : 0) + (sounds && choices.bEach && HasEventSounds(model) ? 1 : 0);
    CWorkProgress progress(job.progressWindow, steps);
    const std::string mainPath = MainFilePath(job);
    COutputSet set(mainPath);
    std::vector<std::string> written;
    if (track) {
        SSoundtrackSettings bounds;
        bounds.nMaxFrames = MaxTrackFrames(choices.fMaxSeconds);
        result.soundtrack = WriteSoundtrack(swf, model, mainPath, choices.format, &set, &progress, bounds);
        progress.EndStep();
        if (!result.soundtrack.failure.empty()) {
            set.Discard();
            result.failure = result.soundtrack.failure;
            return result;
        }
        // The soundtrack first among the files, its cue list beside it.
        if (!result.soundtrack.file.empty()) {
            written.push_back(result.soundtrack.file);
            if (choices.bCues) {
                const std::string cuePath = job.folderText + job.stem + "_soundtrack.txt";
                result.failure = WriteCueList(result.soundtrack.report.cues, cuePath, &set);
                if (!result.failure.empty()) {
                    set.Discard();
                    result.soundtrack.file.clear();
                    return result;
                }
                written.push_back(cuePath);
            }
        }
    }
    if (sounds && !WriteSounds(swf, model, job, set, progress, &result, &written)) {
        result.soundtrack.file.clear();
        return result;
    }
    PutInPlace(set, mainPath, std::move(written), &result);
    if (std::find(result.files.begin(), result.files.end(), result.soundtrack.file) == result.files.end())
        result.soundtrack.file.clear();
    for (const SMovieSound& sound : result.sounds) {
        if (sound.bSilent)
            result.silent.push_back(sound.Silent());
    }
    return result;
}

}  // namespace

SMovieFiles WriteMovieFiles(CSwf& swf, const SMovieFilesJob& job)
{
    return job.choices.IsDefault() && !job.bListSounds ? WriteDefaultFiles(swf, job) : WriteModelFiles(swf, job);
}
