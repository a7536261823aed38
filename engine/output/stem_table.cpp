// Stems are compared folded to lower case, so that X.SWF and x.swf do not
// write one file on Windows, and the files are the same on Linux.
#include "stem_table.h"

#include "same_file.h"

// Folds only A to Z, byte by byte, so UTF-8 bytes and the locale play no part.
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
    // The length is tested first because size() - 4 would wrap for a shorter name.
    return name.size() >= 4 && FoldedName(name.substr(name.size() - 4)) == ".swf";
}

}  // namespace

std::string OutputStem(const std::string& fileName)
{
    return EndsWithSwf(fileName) ? fileName.substr(0, fileName.size() - 4) : fileName;
}

std::string CStemTable::Take(const std::string& fileName, const std::string& path, long long index,
                             long long* sameAs)
{
    *sameAs = -1;
    const std::string stem = OutputStem(fileName);
    std::string candidate = stem;
    // Held over search and insert, so two threads cannot take one candidate.
    std::lock_guard<std::mutex> hold(m_lock);
    for (int n = 2;; ++n) {
        auto it = m_taken.find(FoldedName(candidate));
        if (it == m_taken.end())
            break;
        // The holder's own stem is compared, so a second a.swf stored as a_2 is found again, while
        // a file really named a_2.swf is passed over and the search goes on to a_3.
        if (it->second.stem == stem && IsSameFile(it->second.path.c_str(), path.c_str())) {
            *sameAs = it->second.index;
            return candidate;
        }
        candidate = stem + "_" + std::to_string(n);
    }
    m_taken.emplace(FoldedName(candidate), SHolder{stem, path, index});
    return candidate;
}

bool CStemTable::Holds(const std::string& folded) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_taken.count(folded) != 0;
}
