// CException: the framework's exception, thrown as a pointer and released by
// the handler with Delete().
#pragma once

#include <windows.h>

#include <new>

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

// The framework's exception for memory that could not be had.
class CMemoryException : public CException {
public:
    BOOL GetErrorMessage(char* buffer, UINT maxLength, UINT* helpContext = nullptr) override;
};

// Throws a new CException; used where the framework cannot go on (a
// resource that cannot be loaded).
[[noreturn]] void AfxThrowException();
[[noreturn]] void AfxThrowMemoryException();

// Runs body; an allocation failure in it (std::bad_alloc, from the C++
// library or our own code) comes out as a CMemoryException, so that a
// handler for the framework's exceptions takes it too.
template <typename Body>
void AfxTranslateAllocationFailure(Body&& body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}
