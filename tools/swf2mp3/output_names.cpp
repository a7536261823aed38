// Stems are compared folded to lower case, so that X.SWF and x.swf do not
// write one file on Windows, and the files are the same on Linux.
#include "output_names.h"

#include <unordered_map>

std::string FoldedName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

namespace {

bool EndsWithSwf(const std::string& name)
{
    return name.size() >= 4 && FoldedName(name.substr(name.size() - 4)) == ".swf";
}

}  // namespace

std::string OutputStem(const std::string& fileName)
{
    return EndsWithSwf(fileName) ? fileName.substr(0, fileName.size() - 4) : fileName;
}

std::vector<std::string> AssignStems(const std::vector<std::string>& fileNames,
                                     const std::function<bool(size_t, size_t)>& sameFile,
                                     std::vector<int>* sameAs)
{
    std::vector<std::string> stems;
    sameAs->assign(fileNames.size(), -1);
    // Folded stem -> the movie that holds it.
    std::unordered_map<std::string, size_t> taken;
    for (size_t i = 0; i < fileNames.size(); ++i) {
        const std::string stem = OutputStem(fileNames[i]);
        std::string candidate = stem;
        for (int n = 2;; ++n) {
            auto it = taken.find(FoldedName(candidate));
            if (it == taken.end())
                break;
            if (OutputStem(fileNames[it->second]) == stem && sameFile(it->second, i)) {
                (*sameAs)[i] = static_cast<int>(it->second);
                break;
            }
            candidate = stem + "_" + std::to_string(n);
        }
        if ((*sameAs)[i] < 0)
            taken.emplace(FoldedName(candidate), i);
        stems.push_back((*sameAs)[i] < 0 ? candidate : stems[static_cast<size_t>((*sameAs)[i])]);
    }
    return stems;
}
