// A buffered output file for the extracted sound: the bytes reach the file in
// the order written, in large writes. The first failed write is kept: what
// was written before it stays in the file, nothing after it is written.
#pragma once

#include "raw_file.h"

#include <memory>

class CFileSink {
public:
    CFileSink();
    ~CFileSink();
    CFileSink(const CFileSink&) = delete;
    CFileSink& operator=(const CFileSink&) = delete;

    // Creates the file, or truncates an existing one. FALSE when it cannot,
    // with GetLastError's code kept for GetError.
    BOOL Open(const char* path);
    bool IsOpen() const;
    // FALSE once any write to the file has failed.
    bool Write(const BYTE* data, DWORD count);
    // Writes what is buffered, then data over the file's bytes from offset
    // on: a header completed once the rest is known. The last write before
    // Close. false when it, or any write before it, failed.
    bool Overwrite(DWORD offset, const BYTE* data, DWORD count);
    // Writes what is buffered and closes the file. FALSE when that write, or
    // any before it, failed.
    bool Close();
    // GetLastError's code of the failed open or write; 0 when none failed.
    DWORD GetError() const;

private:
    bool WriteThrough(const BYTE* data, DWORD count);
    bool Flush();

    CRawFile m_file;
    std::unique_ptr<BYTE[]> m_buffer;
    DWORD m_nUsed;
    DWORD m_dwError;
};
