// CException.
#include "exception.h"

BOOL CException::GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext) {
    if (helpContext)
        *helpContext = 0;
    if (buffer && maxLength)
        buffer[0] = '\0';
    return FALSE;
}

void AfxThrowException() {
    throw new CException;
}

BOOL CMemoryException::GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext) {
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxLength == 0)
        return FALSE;
    lstrcpynA(buffer, "Out of memory.", static_cast<int>(maxLength));
    return TRUE;
}

void AfxThrowMemoryException() {
    // No memory may be left for a new object either: one that lives as long
    // as the program is thrown, and its Delete leaves it alone.
    static class CStaticMemoryException : public CMemoryException {
    public:
        void Delete() override {}
    } s_exception;
    throw static_cast<CException*>(&s_exception);
}
