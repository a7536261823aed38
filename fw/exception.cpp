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
