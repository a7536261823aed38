// The file is opened at the first sound, so that a movie whose sound does
// not decode leaves no file of silence (and an earlier file of that name as
// it was). Silence is held back as a count, never as samples, and written
// when sound follows: the track is written whole up to its last sound, and
// of the silence after it at most the longest silent tail.
#include "soundtrack_file.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "movie_model.h"
#include "pcm_file.h"
#include "same_file.h"
#include "swf.h"
#include "swf_failure.h"
#include "timeline_player.h"
#include "work_progress.h"

namespace {

class CSoundtrackFile final : public IPcmSink {
public:
    CSoundtrackFile(const std::string& path, const std::string& moviePath, EAudioFormat format, COutputSet* set,
                    SoundtrackResult& result, CWorkProgress* progress, unsigned long long timelineFrames,
                    unsigned long long longestTail)
        : m_path(path), m_moviePath(moviePath), m_result(result), m_pProgress(progress),
          m_nTimelineFrames(timelineFrames), m_nLongestTail(longestTail)
    {
        m_file.Name(path, format, set);
    }

    bool OnPcm(const short* samples, DWORD frames) override
    {
        Rendered(frames);
        // The silence the stretch ends with is held back.
        DWORD sound = frames;
        while (sound > 0 && samples[2 * sound - 1] == 0 && samples[2 * sound - 2] == 0)
            --sound;
        if (sound == 0) {
            m_nSilence += frames;
            return true;
        }
        if (!m_file.Created() && !Open())
            return false;
        if (!WriteSilence(m_nSilence) || !Write(samples, sound))
            return false;
        m_nSilence = frames - sound;
        return true;
    }

    bool OnSilence(unsigned long long frames) override
    {
        Rendered(frames);
        m_nSilence += frames;
        return true;
    }

    // Ends the file with at most the longest silent tail of the silence
    // held; one of silence alone when the movie had sound that mixes to
    // nothing.
    void Finish(bool sound)
    {
        if (!m_file.Created() && (!sound || !Open()))
            return;
        const unsigned long long tail = std::min(m_nSilence, m_nLongestTail);
        if (!WriteSilence(tail)) {
            Abandon();
            return;
        }
        m_result.nSilenceLeftOff = m_nSilence - tail;
        if (!m_file.Close()) {
            Fail();
            return;
        }
        m_result.file = m_path;
    }

    // After a failure: what was written stays, closed.
    void Abandon()
    {
        if (m_file.Created())
            m_file.Close();
    }

private:
    bool Open()
    {
        SwfFailure failure;
        if (IsSameFile(m_path.c_str(), m_moviePath.c_str())) {
            failure.kind = SwfFailure::kOutputIsSource;
            failure.path = m_path;
            m_result.failure = DescribeSwfFailure(failure);
            return false;
        }
        return m_file.Create(kMixRate, 2) || Fail();
    }

    void Rendered(unsigned long long frames)
    {
        m_nRendered += frames;
        if (m_pProgress != nullptr)
            m_pProgress->Part(m_nRendered, m_nTimelineFrames);
    }

    bool WriteSilence(unsigned long long frames)
    {
        return WriteSilentFrames(frames, [this](const short* samples, DWORD count) { return Write(samples, count); });
    }

    bool Write(const short* samples, DWORD frames)
    {
        return m_file.Write(samples, frames) || Fail();
    }

    // The file's failure, in the words of every file's failure.
    bool Fail()
    {
        if (m_result.failure.empty())
            m_result.failure = DescribeSwfFailure(OutputFailure(m_path, m_file.Created(), 0, m_file.GetError()));
        return false;
    }

    std::string m_path;
    std::string m_moviePath;
    CPcmFile m_file;
    SoundtrackResult& m_result;
    unsigned long long m_nSilence = 0;  // sample frames of silence held back
    CWorkProgress* m_pProgress;
    unsigned long long m_nTimelineFrames;  // sample frames of the main timeline's time
    unsigned long long m_nRendered = 0;
    unsigned long long m_nLongestTail;
};

bool StartsSound(const STimeline& timeline)
{
    for (const STimelineEvent& event : timeline.events) {
        if (event.kind == STimelineEvent::kStartSound || event.kind == STimelineEvent::kStreamBlock)
            return true;
    }
    return false;
}

}  // namespace

SoundtrackResult WriteSoundtrack(CSwf& swf, const SMovieModel& model, const std::string& path, EAudioFormat format,
                                 COutputSet* set, CWorkProgress* progress, const SSoundtrackSettings& settings)
{
    SoundtrackResult result;
    if (swf.m_file.m_hFile == INVALID_HANDLE_VALUE)
        return result;
    // Frame scripts may start any sound the movie defines.
    const bool scripts = !model.scripts.empty() || (model.bAs3 && !model.abcFiles.empty());
    bool sound = StartsSound(model.root) || (scripts && !model.sounds.empty());
    for (const auto& clip : model.clips)
        sound = sound || StartsSound(clip.second);
    const DWORD rate256 = static_cast<DWORD>(std::lround(swf.m_fFrameRate * 256));
    if (!sound) {
        result.report.nFrames = model.root.nFrames;
        result.report.nRate256 = rate256;
        result.report.bScripted = model.bScripted;
        return result;
    }
    // The main timeline's frames at 44.1 kHz, up to the cut: sounds may play
    // on past them.
    unsigned long long timeline =
        rate256 != 0 ? static_cast<unsigned long long>(model.root.nFrames) * kMixRate * 256 / rate256 : 0;
    if (settings.nMaxFrames != 0)
        timeline = std::min(timeline, settings.nMaxFrames);
    CSoundtrackFile file(path, swf.m_szPath, format, set, result, progress, timeline, settings.nLongestSilentTail);
    result.report = RenderSoundtrack(swf.m_file, model, rate256, file, settings);
    if (result.report.bWriteFailed)
        file.Abandon();
    else
        file.Finish(result.report.bSound);
    // What the file holds.
    result.report.nSamples -= result.nSilenceLeftOff;
    return result;
}
