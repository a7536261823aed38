/*
 * Turns the cues of a soundtrack into tab-separated label text and writes it to a file. CueLabels
 * builds one line a cue from its times and its CueText, and WriteCueList hands that whole text to
 * the sink in one write. Exported names are cleaned first, because a tab or line break inside one
 * would split the line's fields.
 */
#include "cue_list.h"

#include "file_sink.h"
#include "output_set.h"
#include "system_error.h"
#include "utf8_text.h"

#include <cstdio>

namespace {

// One line of valid UTF-8: control characters become spaces, stray bytes
// U+FFFD.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (size_t i = 0; i < text.size();) {
        // A length of 0 marks a byte that starts no valid character. Only that byte is replaced,
        // so reading resumes at the very next one.
        const size_t length = Utf8CharLength(text, i);
        if (length == 0) {
            line += "\xEF\xBF\xBD";
            ++i;
        } else if (length == 1 && (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F)) {
            line += ' ';
            ++i;
        } else {
            line.append(text, i, length);
            i += length;
        }
    }
    return line;
}

std::string Seconds(SoundTime time)
{
    // The cast to double keeps the fraction: a time of half kMixRate gives "0.500000".
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(time) / kMixRate);
    return text;
}

}  // namespace

std::string StarterText(const SStarter& starter)
{
    switch (starter.kind) {
    case SStarter::kClip:
        return "clip " + std::to_string(starter.nClip);
    case SStarter::kScript:
        return "script";
    case SStarter::kMain:
        break;
    }
    return "main";
}

std::string CueText(const SCue& cue)
{
    const std::string sound = cue.name.empty() ? "sound " + std::to_string(cue.nId) : OneLine(cue.name);
    return sound + " (" + StarterText(cue.starter) + ", frame " + std::to_string(cue.nFrame) + ")";
}

std::string CueLabels(const std::vector<SCue>& cues)
{
    std::string labels;
    for (const SCue& cue : cues)
        labels += Seconds(cue.nTime) + "\t" + Seconds(cue.nEnd) + "\t" + CueText(cue) + "\n";
    return labels;
}

std::string WriteCueList(const std::vector<SCue>& cues, const std::string& path, COutputSet* set)
{
    const std::string labels = CueLabels(cues);
    CFileSink file;
    // With a set, the file opened is the one the set names, while the messages keep the path the
    // caller asked for.
    const std::string writePath = set != nullptr ? set->Add(path) : path;
    if (!file.Open(writePath.c_str()))
        return "Cannot create " + path + ": " + SystemErrorText(file.GetError());
    const bool written = file.Write(reinterpret_cast<const BYTE*>(labels.data()), static_cast<DWORD>(labels.size()));
    // Close stands first so that it runs even after a failed write. It also flushes the buffer,
    // where a short list may still be waiting.
    if (!file.Close() || !written)
        return "Cannot write " + path + ": " + SystemErrorText(file.GetError());
    return std::string();
}
