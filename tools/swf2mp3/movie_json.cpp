// Texts are JSON strings and counts JSON numbers; what a movie does not have
// (an id of the movie's own stream, a name never exported, a file not
// written, the reason of a sound that gave something or was not converted)
// is null.
#include "movie_json.h"

#include "conversion.h"
#include "cue_list.h"
#include "file_row.h"
#include "json_text.h"

namespace {

// Paired by index with the texts of MovieResult::row, so a change of order here must be made there
// too, including the row that ConvertMovieOrFail builds by hand.
const char* const kColumnNames[kColumnCount] = {"No", "File", "Ver", "Dimension", "Length", "Rate", "Frames", "Path"};

// A value outside the three kinds is reported as a stream, so the result is never null.
const char* KindName(SSoundItem::Kind kind)
{
    switch (kind) {
    case SSoundItem::kStream: return "stream";
    case SSoundItem::kEvent: return "event";
    case SSoundItem::kClip: return "clip";
    }
    return "stream";
}

// Takes finished JSON, quotes included, and inserts it as it stands. The argument is built even
// when present is false, so building it must be harmless for an absent value.
std::string OrNull(bool present, const std::string& json)
{
    return present ? json : "null";
}

// A negative id stands for none and gives null, while 0 is kept as an id. The file and the reason
// are tested separately, so either, both or neither can be null.
std::string SoundJson(const SMovieSound& sound)
{
    const SSoundItem& item = sound.item;
    const SSoundFacts& facts = item.facts;
    return std::string("{\"kind\":\"") + KindName(item.kind) + "\"" +
           ",\"id\":" + OrNull(item.nId >= 0, std::to_string(item.nId)) +
           ",\"name\":" + OrNull(item.bExported, JsonString(item.exportName)) +
           ",\"format\":" + JsonString(facts.szFormat != nullptr ? facts.szFormat : "unknown") +
           ",\"rate\":" + std::to_string(facts.nRate) + ",\"channels\":" + std::to_string(facts.nChannels) +
           ",\"bits\":" + std::to_string(facts.nBits) + ",\"samples\":" + std::to_string(facts.nSamples) +
           ",\"seconds\":" + JsonNumber(facts.Seconds()) +
           ",\"file\":" + OrNull(!sound.file.empty(), JsonString(sound.file)) +
           ",\"reason\":" + OrNull(sound.bSilent, JsonString(SilentReasonText(sound.reason))) + "}";
}

// Times are counted in units of 1/kMixRate second: a count of one and a half times kMixRate gives
// 1.5, and the cast to double keeps that fraction. The timeline is a number for a clip and a
// string for any other starter, so a reader of the JSON has to accept both.
std::string CueJson(const SCue& cue)
{
    const SStarter& starter = cue.starter;
    return "{\"time\":" + JsonNumber(static_cast<double>(cue.nTime) / kMixRate) +
           ",\"end\":" + JsonNumber(static_cast<double>(cue.nEnd) / kMixRate) +
           ",\"frame\":" + std::to_string(cue.nFrame) + ",\"id\":" + std::to_string(cue.nId) +
           ",\"name\":" + OrNull(!cue.name.empty(), JsonString(cue.name)) + ",\"timeline\":" +
           (starter.kind == SStarter::kClip ? std::to_string(starter.nClip) : JsonString(StarterText(starter))) + "}";
}

std::string SoundtrackJson(const SoundtrackResult& track, bool movieCutShort)
{
    const SSoundtrackReport& report = track.report;
    std::string cues;
    for (const SCue& cue : report.cues)
        cues += (cues.empty() ? "" : ",") + CueJson(cue);
    // The frame rate is held in 256ths: 3072 gives 12. A cut is reported only when a track file
    // was written, whereas cut_short describes the movie and is passed in from its result.
    return "{\"file\":" + OrNull(!track.file.empty(), JsonString(track.file)) +
           ",\"seconds\":" + JsonNumber(report.Seconds()) + ",\"frames\":" + std::to_string(report.nFrames) +
           ",\"frame_rate\":" + JsonNumber(report.nRate256 / 256.0) +
           ",\"starts\":" + std::to_string(report.nStarts) + ",\"clipped\":" + std::to_string(report.nClipped) +
           ",\"scripted\":" + (report.bScripted ? "true" : "false") +
           ",\"actions\":{\"honoured\":" + std::to_string(report.actions.nHonoured) +
           ",\"left_out\":" + std::to_string(report.actions.nLeftOut) + "}" +
           ",\"cut\":" + (!track.file.empty() && report.bCut ? "true" : "false") +
           ",\"cut_short\":" + (movieCutShort ? "true" : "false") +
           ",\"silent_tail_cut\":" + JsonNumber(track.SilenceLeftOffSeconds()) + ",\"left_out\":" +
           JsonStrings(report.leftOut) + ",\"cues\":[" + cues + "]}";
}

}  // namespace

// Each column brings its own trailing comma, so the signature starts without one and the members
// after it bring a leading one. A row with too few texts still gives every column, the rest as
// empty strings. Line breaks inside texts are escaped, which keeps the object on one line.
std::string MovieJsonLine(const MovieResult& result)
{
    std::string line = "{";
    for (size_t i = 0; i < kColumnCount; ++i)
        line += JsonString(kColumnNames[i]) + ":" + JsonString(i < result.row.size() ? result.row[i] : "") + ",";
    line += "\"signature\":" + OrNull(!result.signature.empty(), JsonString(result.signature));
    line += ",\"outcome\":" + JsonStrings(result.outcome);
    line += std::string(",\"skipped\":") + (result.skipped ? "true" : "false");
    // Null does not mean that sound was written: a file that opens but is no movie has no
    // complaint, and only the outcome tells.
    line += ",\"failure\":" + OrNull(!result.complaint.empty(), JsonString(result.complaint));
    line += ",\"sounds\":[";
    for (size_t i = 0; i < result.sounds.size(); ++i)
        line += (i > 0 ? "," : "") + SoundJson(result.sounds[i]);
    line += "]";
    // Without a soundtrack the key is left out, not null. A skipped movie has none either, since
    // ConvertMovie returns before it sets the flag.
    if (result.hasSoundtrack)
        line += ",\"soundtrack\":" + SoundtrackJson(result.soundtrack, result.cutShort);
    return line + "}";
}
