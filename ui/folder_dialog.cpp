// CFolderDialog: the shell's browse-for-folder dialog.
#include "folder_dialog.h"

#include <string.h>

CFolderDialog::CFolderDialog() : m_iImage(0) {}

CFolderDialog::~CFolderDialog() {}

BOOL CFolderDialog::Browse() {
    IMalloc* allocator = NULL;
    if (FAILED(SHGetMalloc(&allocator)) || !allocator) return FALSE;

    BROWSEINFOA info;
    memset(&info, 0, sizeof info);

    LPITEMIDLIST root = NULL;
    if (!m_strRoot.IsEmpty()) {
        IShellFolder* desktop = NULL;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
            WCHAR wideRoot[MAX_PATH];
            HRESULT parsed = E_INVALIDARG;  // also a root too long for the buffer
            // No MB_PRECOMPOSED: the UTF-8 code page takes no flags at all.
            if (MultiByteToWideChar(CP_ACP, 0, m_strRoot, -1, wideRoot, MAX_PATH) > 0)
                parsed = desktop->ParseDisplayName(NULL, NULL, wideRoot, NULL, &root, NULL);
            desktop->Release();
            if (FAILED(parsed)) {
                if (root) allocator->Free(root);
                allocator->Release();
                return FALSE;
            }
            info.pidlRoot = root;
        }
    }

    char displayName[MAX_PATH];
    displayName[0] = '\0';
    info.hwndOwner = NULL;  // the main window stays usable
    info.pszDisplayName = displayName;
    info.lpszTitle = m_strTitle.IsEmpty() ? "Open" : static_cast<const char*>(m_strTitle);
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    info.lpfn = BrowseCallbackProc;
    info.lParam = reinterpret_cast<LPARAM>(this);

    BOOL chosen = FALSE;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (item) {
        m_strPath = displayName;
        m_iImage = info.iImage;
        // Asked wide: a path of MAX_PATH characters may take three times
        // as many bytes in the program's code page (UTF-8).
        WCHAR widePath[MAX_PATH];
        if (SHGetPathFromIDListW(item, widePath)) {
            int size = WideCharToMultiByte(CP_ACP, 0, widePath, -1, NULL, 0, NULL, NULL);
            if (size > 0) {
                WideCharToMultiByte(CP_ACP, 0, widePath, -1, m_strPath.GetBuffer(size), size, NULL, NULL);
                m_strPath.ReleaseBuffer();
                chosen = TRUE;
            }
        }
        allocator->Free(item);
    }
    if (root) allocator->Free(root);
    allocator->Release();
    return chosen;
}

int CALLBACK CFolderDialog::BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM, LPARAM lpData) {
    CFolderDialog* self = reinterpret_cast<CFolderDialog*>(lpData);
    if (uMsg == BFFM_INITIALIZED && self && !self->m_strInitialFolder.IsEmpty())
        SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(static_cast<const char*>(self->m_strInitialFolder)));
    return 0;
}
