// CGdiObject.
#include "gdi_object.h"

// Tracks one handle and whether it is owned: Attach takes ownership only while empty, Detach gives
// the handle up, and DeleteObject clears it even when it was borrowed or GDI refuses.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object || m_hObject)
        return FALSE;
    m_hObject = object;
    m_bOwned = true;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    BOOL deleted = m_bOwned ? ::DeleteObject(m_hObject) : TRUE;
    m_hObject = nullptr;
    return deleted;
}
