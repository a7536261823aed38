// CMenu: a menu handle, destroyed with its owner unless it is a temporary
// wrapper (FromHandle, GetSubMenu, GetSystemMenu).
#pragma once

#include <windows.h>

#include "afx_string.h"
#include "temporary_map.h"

class CWnd;

class CMenu {
public:
    CMenu() : m_hMenu(nullptr), m_bOwned(true) {}
    virtual ~CMenu() { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu;

    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL LoadMenu(UINT id);
    BOOL CreatePopupMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    // Destroys the menu if this object owns it.
    BOOL DestroyMenu();

    CMenu* GetSubMenu(int position) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

    static CMenu* FromHandle(HMENU menu);

private:
    explicit CMenu(HMENU borrowed) : m_hMenu(borrowed), m_bOwned(false) {}
    friend CMenu* TemporaryObject<CMenu, HMENU>(HMENU);

    bool m_bOwned;
};
