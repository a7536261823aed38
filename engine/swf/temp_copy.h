// The temporary plain copy of a compressed movie: where a reader makes it.
#pragma once

#include "raw_file.h"

#include <string>

// Makes and deletes a reader's temporary copies. The window keeps the
// default place; the console converter brings its own, so that it knows of
// every copy alive when it is interrupted.
class CTempCopyPlace {
public:
    // Creates a new, empty file for a copy, open for reading and writing,
    // and writes its full path into path. An existing file is never opened.
    // A reader asks with attempt 0 first, and again with 1, 2, ... when the
    // file it was given could not take the whole copy (a full disk), until
    // the answer is FALSE.
    virtual BOOL Create(int attempt, CRawFile& file, std::string& path) = 0;
    // Deletes a copy that Create made, once the reader is done with it.
    virtual void Delete(const char* path) = 0;
    // Hears that the copy at path could not be written whole (error is
    // GetLastError's code) before it is deleted and the next attempt asked.
    virtual void WriteFailed(const char* /*path*/, DWORD /*error*/) {}

protected:
    ~CTempCopyPlace() = default;
};

// "tmp.swf" in the current directory, or another free name there when that
// one is taken; when the current directory cannot take a new file (or, on a
// later attempt, the whole copy), the same in the system's folder for
// temporary files.
CTempCopyPlace& DefaultTempCopyPlace();

// Creates the first free one of name + ext, name + "1" + ext, ... name +
// "99" + ext in folder, exclusively, so that a name that something else takes
// at the same moment is simply passed over. FALSE when the folder cannot take
// a file.
BOOL CreateTempCopyIn(const char* folder, const char* name, const char* ext, CRawFile& file, std::string& path);

// The system's folder for temporary files, with its closing separator, and
// the current directory, whatever their length; empty when the system gives
// none.
std::string TempFolder();
std::string CurrentFolder();
