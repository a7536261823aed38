// CException: the framework's exception, thrown as a pointer and released by
// the handler with Delete().
#pragma once

#include <windows.h>

class CException {
public:
    CException() {}
    virtual ~CException() {}
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    virtual void Delete() { delete this; }
    // Copies a short description into buffer; FALSE when there is none.
    virtual BOOL GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext = nullptr);
};

// Throws a new CException; used where the framework cannot go on (out of
// memory, a resource that cannot be loaded).
[[noreturn]] void AfxThrowException();
