// The PATHs of --files-from: read one at a time from a file or standard
// input, separated by line feeds or (with -0) by NUL bytes. Every byte of a
// name is kept; an empty entry is skipped.
#pragma once

#include <cstdio>
#include <string>

class CPathList {
public:
    // "-" reads standard input.
    CPathList(std::string source, bool nulSeparated);
    ~CPathList();
    CPathList(const CPathList&) = delete;
    CPathList& operator=(const CPathList&) = delete;

    // False with the system's reason when the list cannot be opened.
    bool Open(std::string* reason);
    // The next PATH; false at the end of the list.
    bool Next(std::string* path);
    const std::string& Source() const { return m_source; }

private:
    std::string m_source;
    char m_separator;
    FILE* m_file = nullptr;
    bool m_bOwned = false;
};
