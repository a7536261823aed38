// A buffered output file for the extracted sound: the bytes reach the file in
// the order written, in large writes.
#pragma once

#include "raw_file.h"

#include <memory>

class CFileSink {
public:
    CFileSink();
    ~CFileSink();
    CFileSink(const CFileSink&) = delete;
    CFileSink& operator=(const CFileSink&) = delete;

    // Creates the file, or truncates an existing one. FALSE when it cannot.
    BOOL Open(const char* path);
    bool IsOpen() const;
    // A failed write is not reported: the sound written so far stays.
    void Write(const BYTE* data, DWORD count);
    // Writes what is buffered and closes the file.
    void Close();

private:
    void Flush();

    CRawFile m_file;
    std::unique_ptr<BYTE[]> m_buffer;
    DWORD m_nUsed;
};
