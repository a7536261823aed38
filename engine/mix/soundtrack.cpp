// The timeline player drives the mixer: each frame's sound starts become
// voices, stream blocks go to their timeline's stream voice, and the mix is
// played out up to each frame as it begins, but never past the audio of a
// stream whose next block may follow on. After the last frame played (the
// clips' run-out included), what still plays finishes its current
// play-through.
// - StartSound with "sync stop" stops every playing instance of its sound
//   and starts nothing; with "no multiple" it starts only when that sound
//   is not playing already.
// - A new SoundStreamHead starts a new stream; what the old one queued
//   plays out.
// - A frame script's StopSounds stops every event sound; streams play on.
// - A Sound object's start plays its sound from the offset (in-point), each
//   loop again from there, at its group's level; stop() stops its group's
//   sounds (a Sound without a target: every event sound), stop("name")
//   those of one sound; setVolume sets its group's level (without a
//   target: the whole mix's) for what plays and what starts after.
// - The track lasts at least until the last frame played ends.
// - It is cut at its longest length: frames that start from there on are not
//   played, and what plays on is not mixed.
#include "soundtrack.h"

#include "decoded_sounds.h"
#include "event_voice.h"
#include "mixer.h"
#include "sound_facts.h"
#include "stream_voice.h"
#include "timeline_player.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>

namespace {

constexpr SoundTime kUnbounded = std::numeric_limits<SoundTime>::max();

// Passes PCM on while it lasts, and counts it.
class CCountingSink final : public IPcmSink {
public:
    explicit CCountingSink(IPcmSink& out) : m_out(out) {}
    bool OnPcm(const short* samples, DWORD frames) override
    {
        m_nFrames += frames;
        return m_out.OnPcm(samples, frames);
    }
    bool OnSilence(unsigned long long frames) override
    {
        m_nFrames += frames;
        return m_out.OnSilence(frames);
    }
    unsigned long long m_nFrames = 0;

private:
    IPcmSink& m_out;
};

class CSoundtrack final : public ISoundListener {
public:
    CSoundtrack(CRawFile& file, const SMovieModel& model, IPcmSink& out, SoundTime limit,
                const SSoundtrackSettings& settings, SSoundtrackReport& report)
        : m_file(file), m_model(model), m_out(out), m_nLimit(limit), m_report(report),
          m_decoded(file, settings.nDecodedBudget, settings.nWholeSoundBytes)
    {
    }

    void PlayUntil(SoundTime time) override
    {
        ++m_nFrame;
        // A stream whose blocks may follow on holds the mix at its audio's
        // end.
        SoundTime until = std::min(time, m_nLimit);
        for (const auto& stream : m_streams)
            until = std::min(until, stream.second->NextFrame());
        if (!m_report.bWriteFailed && !m_mixer.MixUntil(until, m_out))
            m_report.bWriteFailed = true;
    }

    void StartSound(const SSoundDefinition& sound, const SSoundInfo& info, SoundTime time,
                    const SStarter& starter) override
    {
        // Past the cut nothing more is heard.
        if (time >= m_nLimit)
            return;
        if (info.bSyncStop) {
            ForEachEvent([&](CEventVoice& event) {
                if (event.Id() == sound.nId)
                    event.StopAt(time);
            });
            return;
        }
        if (info.bNoMultiple) {
            bool playing = false;
            ForEachEvent([&](CEventVoice& event) {
                playing = playing || (event.Id() == sound.nId && event.PlayingAt(time));
            });
            if (playing)
                return;
        }
        if (!Room(time))
            return;
        std::shared_ptr<const SDecodedSound> decoded = Decoded(sound);
        if (!decoded)
            return;
        Add(decoded, sound, info, 0, time, starter);
    }

    void StopSounds(SoundTime time) override
    {
        ForEachEvent([&](CEventVoice& event) { event.StopAt(time); });
    }

    void ScriptSound(const SScriptSound& call, SoundTime time) override
    {
        if (time >= m_nLimit)
            return;
        if (call.kind == SScriptSound::kStart) {
            if (!Room(time))
                return;
            std::shared_ptr<const SDecodedSound> decoded = Decoded(*call.pSound);
            if (decoded)
                Add(decoded, *call.pSound, call.info, call.nGroup, time, SStarter{SStarter::kScript, 0},
                    call.nChannel);
            return;
        }
        if (call.kind == SScriptSound::kVolume && call.nChannel != 0)
            m_channelLevels[call.nChannel] = static_cast<float>(call.level / 100);
        else if (call.kind == SScriptSound::kVolume)
            m_levels[call.nGroup] = static_cast<float>(call.level / 100);
        ForEachEvent([&](CEventVoice& event) {
            if (call.nGroup != 0 && event.Group() != call.nGroup)
                return;
            if (call.nChannel != 0 && event.Channel() != call.nChannel)
                return;
            if (call.kind == SScriptSound::kVolume)
                event.SetLevelAt(time, Level(event.Group()) * ChannelLevel(event.Channel()));
            else if (call.pSound == nullptr || event.Id() == call.pSound->nId)
                event.StopAt(time);
        });
    }

    void StreamHead(unsigned key, const SStreamHead& head) override
    {
        // What the old stream queued plays out on its own.
        const auto found = m_streams.find(key);
        if (found != m_streams.end()) {
            found->second->EndOfMovie(0);
            m_streams.erase(found);
        }
        m_heads[key] = head;
    }

    void StreamBlock(unsigned key, DWORD offset, DWORD length, SoundTime frameTime) override
    {
        if (frameTime >= m_nLimit)
            return;
        // A stream voice stays in the mixer while it is in m_streams: it
        // ends only once it gets no more blocks.
        auto found = m_streams.find(key);
        if (found == m_streams.end()) {
            if (!Room(frameTime))
                return;
            const auto head = m_heads.find(key);
            std::unique_ptr<CStreamVoice> voice(new CStreamVoice(head != m_heads.end() ? &head->second : nullptr));
            if (!voice->Decodable()) {
                const SSoundFormat format = head != m_heads.end() ? head->second.format : SSoundFormat();
                LeftOut(std::string("stream sound in a format that does not decode here (") +
                        SoundFormatName(format.nFormat) + ")" + Because());
            }
            found = m_streams.emplace(key, voice.get()).first;
            m_mixer.Add(std::move(voice));
        }
        found->second->Block(m_file, offset, length, frameTime);
        m_report.bSound = m_report.bSound || found->second->Decodable();
    }

    void StreamEnd(unsigned key, SoundTime time) override
    {
        const auto found = m_streams.find(key);
        if (found == m_streams.end())
            return;
        found->second->StopAt(time);
        m_streams.erase(found);
        m_heads.erase(key);
    }

    void LeftOut(const std::string& what) override
    {
        if (std::find(m_report.leftOut.begin(), m_report.leftOut.end(), what) == m_report.leftOut.end())
            m_report.leftOut.push_back(what);
    }

    void Finish(SoundTime end)
    {
        // No frame follows: the streams' runs end with what they hold.
        m_mixer.EndOfMovie(end);
        m_streams.clear();
        if (!m_report.bWriteFailed &&
            (!m_mixer.MixUntil(std::min(end, m_nLimit), m_out) || !m_mixer.MixToEnd(m_nLimit, m_out)))
            m_report.bWriteFailed = true;
        m_report.bCut = !m_report.bWriteFailed && (end > m_nLimit || m_mixer.GoesOn());
        m_report.nClipped = m_mixer.Clipped();
        m_report.cues.assign(m_cues.begin(), m_cues.end());
    }

private:
    // Calls f on each event sound's voice in the mix; streams are left alone.
    template <class F>
    void ForEachEvent(F f)
    {
        for (const auto& voice : m_mixer.Voices()) {
            if (auto* event = dynamic_cast<CEventVoice*>(voice.get()))
                f(*event);
        }
    }

    // Whether a sound starting at time may play: not while kMaxSounds others
    // sound then (every stream counts while it is in the mix).
    bool Room(SoundTime time)
    {
        size_t playing = m_mixer.Voices().size();
        ForEachEvent([&](CEventVoice& event) { playing -= event.PlayingAt(time) ? 0 : 1; });
        if (playing < kMaxSounds)
            return true;
        LeftOut("sounds started while " + std::to_string(kMaxSounds) +
                " others played, as a player plays no more at once");
        return false;
    }

    // Why sound does not decode, when it is not the sound's own fault.
    static std::string Because()
    {
        return DecoderLibraryLoaded() ? std::string() : std::string(": ") + kNoDecoderLibrary;
    }

    // The level a voice of the group plays at: the whole mix's times its
    // group's.
    float Level(unsigned group) const
    {
        const auto all = m_levels.find(0);
        const auto own = group != 0 ? m_levels.find(group) : m_levels.end();
        return (all != m_levels.end() ? all->second : 1.0f) * (own != m_levels.end() ? own->second : 1.0f);
    }
    // A channel's own level, set by a script after it started: a share of
    // the level it started at.
    float ChannelLevel(unsigned channel) const
    {
        const auto found = channel != 0 ? m_channelLevels.find(channel) : m_channelLevels.end();
        return found != m_channelLevels.end() ? found->second : 1.0f;
    }

    void Add(std::shared_ptr<const SDecodedSound> decoded, const SSoundDefinition& sound, const SSoundInfo& info,
             unsigned group, SoundTime time, const SStarter& starter, unsigned channel = 0)
    {
        ++m_report.nStarts;
        m_report.bSound = true;
        SCue cue;
        cue.nTime = time;
        cue.nEnd = time;
        cue.nFrame = m_nFrame;
        cue.nId = sound.nId;
        const auto name = m_model.exportNames.find(sound.nId);
        if (name != m_model.exportNames.end())
            cue.name = name->second;
        cue.starter = starter;
        m_cues.push_back(std::move(cue));
        std::unique_ptr<CEventSamples> samples = MakeEventSamples(m_file, sound, decoded);
        std::unique_ptr<CEventVoice> voice(new CEventVoice(std::move(decoded), std::move(samples), sound.nId, info, time));
        voice->ReportEndTo(&m_cues.back().nEnd);
        voice->SetGroup(group);
        voice->SetChannel(channel);
        const float level = Level(group);
        if (level != 1.0f)
            voice->SetLevelAt(time, level);
        m_mixer.Add(std::move(voice));
    }

    std::shared_ptr<const SDecodedSound> Decoded(const SSoundDefinition& sound)
    {
        bool first = false;
        std::shared_ptr<const SDecodedSound> decoded = m_decoded.Get(sound, &first);
        if (first)
            LeftOut("sound " + std::to_string(sound.nId) + ", whose " + SoundFormatName(sound.format.nFormat) +
                    " data does not decode here" + Because());
        return decoded;
    }

    CRawFile& m_file;
    const SMovieModel& m_model;
    IPcmSink& m_out;
    SoundTime m_nLimit;
    SSoundtrackReport& m_report;
    unsigned long long m_nFrame = 0;  // the frame playing, from 1
    std::deque<SCue> m_cues;  // the voices write their ends into them as they play
    CMixer m_mixer;
    CDecodedSounds m_decoded;
    std::map<unsigned, CStreamVoice*> m_streams;
    std::map<unsigned, SStreamHead> m_heads;
    std::map<unsigned, float> m_levels;  // setVolume by group, 0 for the whole mix
    std::map<unsigned, float> m_channelLevels;  // by channel
};

}  // namespace

unsigned long long MaxTrackFrames(double seconds)
{
    return seconds > 0 ? static_cast<unsigned long long>(std::llround(seconds * kMixRate)) : 0;
}

SSoundtrackReport RenderSoundtrack(CRawFile& file, const SMovieModel& model, DWORD rate256, IPcmSink& out,
                                   const SSoundtrackSettings& settings)
{
    SSoundtrackReport report;
    report.nFrames = model.root.nFrames;
    report.nRate256 = rate256;
    report.bScripted = model.bScripted;
    CCountingSink counted(out);
    const SoundTime limit = settings.nMaxFrames != 0 ? settings.nMaxFrames : kUnbounded;
    CSoundtrack track(file, model, counted, limit, settings, report);
    CTimelinePlayer player(model, rate256, track);
    const SoundTime end = player.PlayAll(limit);
    track.Finish(end);
    report.actions = player.ScriptCounts();
    for (const auto& button : model.buttonSounds)
        track.LeftOut("sounds of button " + std::to_string(button.first) + " (DefineButtonSound): played on mouse events");
    report.nSamples = counted.m_nFrames;
    return report;
}
