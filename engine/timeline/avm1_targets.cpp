/*
 * Turns a target path into a timeline by walking it part by part, and a timeline into a path by
 * climbing its parents. ResolveTarget picks the separator, cuts the path with Split and feeds the
 * result of one Step into the next until a 0 ends the walk. SplitVariablePath works on text alone,
 * so its target half still needs ResolveTarget.
 */
#include "avm1_targets.h"

#include "ascii_case.h"

#include <vector>

namespace {

// Paths longer than this are not walked: no movie nests clips so deep, and
// a path is a string a script may build without end.
constexpr size_t kMaxPathParts = 256;

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    // Stops at 257 parts, one above the bound, so that ResolveTarget can tell a path too long from
    // one of exactly 256.
    while (parts.size() <= kMaxPathParts) {
        const size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return parts;
}

// One step of a path from at; 0 when it leads nowhere.
TimelineRef Step(IScriptHost& host, TimelineRef at, const std::string& part)
{
    const std::string word = LowerAscii(part);
    if (part.empty() || part == "." || word == "this")
        return at;
    if (part == ".." || word == "_parent")
        return host.Parent(at);
    if (word == "_root" || word == "_level0")
        return host.MainTimeline();
    // The host gets the part in its own case; the lowered copy serves only the reserved words.
    return host.Child(at, part);
}

}  // namespace

TimelineRef ResolveTarget(IScriptHost& host, TimelineRef base, const std::string& path)
{
    if (path.empty())
        return base;
    const bool slashes = path.find('/') != std::string::npos;
    TimelineRef at = base;
    std::string rest = path;
    if (slashes && path[0] == '/') {
        at = host.MainTimeline();
        rest = path.substr(1);
    }
    // A lone "/" leaves one empty last part, which Step takes as staying on the main timeline.
    const std::vector<std::string> parts = Split(rest, slashes ? '/' : '.');
    if (parts.size() > kMaxPathParts)
        return 0;
    for (size_t i = 0; i < parts.size() && at != 0; ++i) {
        // Empty parts are only allowed where a slash path ends ("../").
        if (parts[i].empty() && !(slashes && i + 1 == parts.size()))
            return 0;
        at = Step(host, at, parts[i]);
    }
    return at;
}

bool SplitVariablePath(const std::string& path, std::string* target, std::string* name)
{
    // The last colon goes before any dot: "a.b:v" gives "a.b" and "v".
    const size_t colon = path.rfind(':');
    if (colon != std::string::npos) {
        *target = path.substr(0, colon);
        *name = path.substr(colon + 1);
        return true;
    }
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/') != std::string::npos)
        return false;
    *target = path.substr(0, dot);
    *name = path.substr(dot + 1);
    return true;
}

std::string DotPath(IScriptHost& host, TimelineRef timeline)
{
    std::string path;
    // Climbing meets the innermost name first, so each parent goes in front; the depth bound ends
    // the walk even if parents form a loop.
    for (size_t depth = 0; timeline != 0 && timeline != host.MainTimeline() && depth < kMaxPathParts; ++depth) {
        path = "." + host.InstanceName(timeline) + path;
        timeline = host.Parent(timeline);
    }
    return "_level0" + path;
}

std::string SlashPath(IScriptHost& host, TimelineRef timeline)
{
    std::string path;
    for (size_t depth = 0; timeline != 0 && timeline != host.MainTimeline() && depth < kMaxPathParts; ++depth) {
        path = "/" + host.InstanceName(timeline) + path;
        timeline = host.Parent(timeline);
    }
    return path.empty() ? "/" : path;
}
