// CDroppedFiles: the names are asked for wide, in full, and handed on in the
// program's code page (UTF-8 where the manifest is honoured), so that a name
// in any script and of any length survives.
#include "dropped_files.h"

#include <vector>

CDroppedFiles::CDroppedFiles(HDROP hDrop) : m_hDrop(hDrop) {}

CDroppedFiles::~CDroppedFiles() {
    if (m_hDrop)
        ::DragFinish(m_hDrop);
}

UINT CDroppedFiles::GetCount() const {
    return m_hDrop ? ::DragQueryFileW(m_hDrop, 0xFFFFFFFF, nullptr, 0) : 0;
}

CString CDroppedFiles::GetPath(UINT index) const {
    if (index >= GetCount())
        return CString();
    UINT length = ::DragQueryFileW(m_hDrop, index, nullptr, 0);
    if (length == 0)
        return CString();
    std::vector<wchar_t> wide(length + 1);
    length = ::DragQueryFileW(m_hDrop, index, wide.data(), length + 1);
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return CString();
    CString path;
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(length), path.GetBuffer(bytes), bytes, nullptr,
                          nullptr);
    path.ReleaseBuffer(bytes);
    return path;
}
