// CSwf, the reader side: opening a movie, decompressing a compressed one
// (zlib or LZMA) into a temporary plain copy, and reading the header facts.
#include "swf.h"

#include "swf_header.h"
#include "swf_inflate.h"
#include "swf_unlzma.h"
#include "temp_copy.h"

#include <cstring>

namespace {

// The 8-byte file header, the longest RECT, FrameRate and FrameCount.
constexpr DWORD kMaxHeaderLength = 8 + kMaxSwfRectLength + 2 + 2;

// Writes the plain form of the movie in source: "Z" starts an LZMA movie,
// any other first byte but "F" a zlib one. Nothing is written for a plain
// movie. Both seams answer -1 for a failed write and for nothing else once
// the movie has 8 bytes. *cutShort: a zlib body ended early, and what it
// inflated to is written.
int WritePlainForm(CRawFile& source, CRawFile& destination, bool* cutShort = nullptr)
{
    BYTE first = 0;
    source.SeekToBegin();
    if (source.Read(&first, 1) == 1 && first == 'Z')
        return UnlzmaSwf(source, destination);
    return InflateSwf(source, destination, cutShort);
}

}  // namespace

CSwf::CSwf()
    : m_header(), m_rcFrame(), m_fFrameRate(0), m_nFrameCount(0), m_nTagOffset(0), m_hMsgWnd(nullptr),
      m_pTempPlace(&DefaultTempCopyPlace()), m_pOutputSet(nullptr), m_bTakeCutShort(false), m_bCutShort(false)
{
}

CSwf::~CSwf()
{
    m_file.Close();
    DeleteTempCopy();
}

CSwf& CSwf::operator=(const CSwf& other)
{
    if (this == &other)
        return *this;
    // The facts without the movie: this reader owns no file afterwards, so
    // it has no tags to walk.
    Reset();
    std::memcpy(m_header, other.m_header, sizeof m_header);
    m_rcFrame = other.m_rcFrame;
    m_fFrameRate = other.m_fFrameRate;
    m_nFrameCount = other.m_nFrameCount;
    m_szPath = other.m_szPath;
    m_hMsgWnd = other.m_hMsgWnd;
    return *this;
}

void CSwf::Reset()
{
    m_file.Close();
    DeleteTempCopy();
    std::memset(m_header, 0, sizeof m_header);
    m_rcFrame = RECT();
    m_fFrameRate = 0;
    m_nFrameCount = 0;
    m_szPath.clear();
    m_nTagOffset = 0;
    m_bCutShort = false;
    m_failure = SwfFailure();
}

void CSwf::DeleteTempCopy()
{
    if (!m_strTempPath.empty())
        m_pTempPlace->Delete(m_strTempPath.c_str());
    m_strTempPath.clear();
}

int CSwf::ReadSwf(const char* path)
{
    Reset();
    // Kept whole, however long: the same-file check compares it.
    m_szPath = path != nullptr ? path : "";
    if (path == nullptr || !m_file.Open(path, FILE_READ_DATA))
        return 0;
    if (CheckCompress() && !OpenPlainCopy())
        return 0;
    const int read = ReadHeader();
    if (read == 0)
        m_bCutShort = false;  // cut too short to be read at all
    return read;
}

BOOL CSwf::OpenPlainCopy()
{
    for (int attempt = 0;; ++attempt) {
        CRawFile copy;
        if (!m_pTempPlace->Create(attempt, copy, m_strTempPath))
            break;
        bool cutShort = false;
        const int result = WritePlainForm(m_file, copy, &cutShort);
        if (result == 0 || (cutShort && m_bTakeCutShort)) {
            m_bCutShort = cutShort;
            // The copy's own handle reads it back: a second open could be
            // refused, and an interrupted program may delete the copy while
            // it is open.
            m_file.Close();
            m_file.m_hFile = copy.m_hFile;
            copy.m_hFile = INVALID_HANDLE_VALUE;
            return TRUE;
        }
        // A -1 for a movie of 8 bytes or more is a failed write
        // (a full disk): the place's next choice may take the whole copy.
        const DWORD error = GetLastError();
        const bool writeFailed = result == -1 && m_file.GetLength() >= 8;
        if (writeFailed)
            m_pTempPlace->WriteFailed(m_strTempPath.c_str(), error);
        copy.Close();
        DeleteTempCopy();
        if (!writeFailed)
            break;
    }
    m_file.Close();
    return FALSE;
}

int CSwf::ReadHeader()
{
    BYTE bytes[kMaxHeaderLength];
    m_file.SeekToBegin();
    const DWORD n = m_file.Read(bytes, sizeof bytes);
    // Facts are taken only whole; the file ends inside the header otherwise.
    DWORD rectLength = 0;
    if (n >= 8) {
        std::memcpy(m_header, bytes, 8);
        if (n > 8) {
            rectLength = SwfRectLength(bytes[8]);
            if (n >= 8 + rectLength)
                DecodeSwfRect(bytes + 8, &m_rcFrame);
        }
    }
    if (rectLength == 0 || n < 8 + rectLength + 2) {
        m_file.Close();
        return 0;
    }
    const BYTE* rate = bytes + 8 + rectLength;
    m_fFrameRate = DecodeSwfFrameRate(rate[0], rate[1]);
    if (n < 8 + rectLength + 4) {
        m_file.Close();
        return 0;
    }
    m_nFrameCount = static_cast<WORD>(rate[2] | (rate[3] << 8));
    m_nTagOffset = static_cast<int>(8 + rectLength + 4);
    return 2;
}

int CSwf::CheckCompress()
{
    BYTE first = 0;
    m_file.SeekToBegin();
    // An empty file is not taken as compressed: there is nothing to inflate.
    if (m_file.Read(&first, 1) == 0)
        return 0;
    return first != 'F' ? 1 : 0;
}

int CSwf::DeCompressSwf(const char* destination, const char* source)
{
    CRawFile in;
    if (!in.Open(source, FILE_READ_DATA)) {
        AfxMessageBox("a,open", MB_OK);
        return -1;
    }
    CRawFile out;
    if (!out.CreateNew(destination))
        return -1;
    return WritePlainForm(in, out);
}

int CSwf::GetSwfVersion()
{
    return m_header[3];
}

void CSwf::SetMessageHwnd(HWND window)
{
    m_hMsgWnd = window;
}

void CSwf::SetOutputSet(COutputSet* set)
{
    m_pOutputSet = set;
}

void CSwf::SetTakeCutShort(bool take)
{
    m_bTakeCutShort = take;
}

void CSwf::SetTempCopyPlace(CTempCopyPlace* place)
{
    m_pTempPlace = place != nullptr ? place : &DefaultTempCopyPlace();
}
