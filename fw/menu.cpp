// CMenu.
#include "menu.h"

#include "afx_globals.h"
#include "wnd.h"

// Pairs a menu handle with an ownership flag. LoadMenu and CreatePopupMenu pass their new handles
// through Attach, which accepts one only while the object is empty, so call DestroyMenu or Detach
// before reusing it. FromHandle and GetSubMenu give wrappers that leave the menu alone.
BOOL CMenu::LoadMenu(UINT id) {
    return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu)
        return FALSE;
    m_hMenu = menu;
    m_bOwned = true;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    // A borrowed menu is only forgotten, and that counts as success.
    BOOL destroyed = m_bOwned ? ::DestroyMenu(m_hMenu) : TRUE;
    m_hMenu = nullptr;
    return destroyed;
}

CMenu* CMenu::GetSubMenu(int position) const {
    // A submenu is destroyed along with its parent, so its wrapper must not own it.
    return FromHandle(::GetSubMenu(m_hMenu, position));
}

int CMenu::GetMenuItemCount() const {
    return ::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int position) const {
    return ::GetMenuItemID(m_hMenu, position);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // A null buffer asks for the length without the terminator, hence length + 1 in the second
    // call.
    int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
    if (length <= 0) {
        text.Empty();
        return 0;
    }
    ::GetMenuStringA(m_hMenu, item, text.GetBuffer(length), length + 1, flags);
    text.ReleaseBuffer();
    return text.GetLength();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    return ::GetMenuState(m_hMenu, item, flags);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
    return ::AppendMenuA(m_hMenu, flags, id, text);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}

CMenu* CMenu::FromHandle(HMENU menu) {
    return TemporaryObject<CMenu, HMENU>(menu);
}
