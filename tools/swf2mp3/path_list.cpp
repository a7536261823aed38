#include "path_list.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

CPathList::CPathList(std::string source, bool nulSeparated)
    : m_source(std::move(source)), m_separator(nulSeparated ? '\0' : '\n')
{
}

CPathList::~CPathList()
{
    if (m_bOwned)
        fclose(m_file);
}

bool CPathList::Open(std::string* reason)
{
    if (m_source == "-") {
#ifdef _WIN32
        // The bytes as they come: no line ends made of carriage returns.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        m_file = stdin;
        return true;
    }
    m_file = fopen(m_source.c_str(), "rb");
    if (m_file == nullptr) {
        *reason = std::strerror(errno);
        return false;
    }
    m_bOwned = true;
    return true;
}

bool CPathList::Next(std::string* path)
{
    for (;;) {
        path->clear();
        int c;
        while ((c = getc(m_file)) != EOF && c != static_cast<unsigned char>(m_separator))
            path->push_back(static_cast<char>(c));
#ifdef _WIN32
        // A Windows name never ends in a carriage return; a list written
        // there ends its lines with one.
        if (m_separator == '\n' && !path->empty() && path->back() == '\r')
            path->pop_back();
#endif
        if (!path->empty())
            return true;
        if (c == EOF)
            return false;
    }
}
