// CGdiObject: the owner of one GDI object, deleted with its owner unless it
// is a temporary wrapper.
#pragma once

#include <windows.h>

class CGdiObject {
public:
    CGdiObject() : m_hObject(nullptr), m_bOwned(true) {}
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    // Deletes the object if this wrapper owns it.
    BOOL DeleteObject();

protected:
    explicit CGdiObject(HGDIOBJ borrowed) : m_hObject(borrowed), m_bOwned(false) {}

private:
    bool m_bOwned;
};
