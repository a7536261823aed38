// The temporary plain copy of a compressed movie.
#pragma once

#include "raw_file.h"

// Creates a new, empty file for the copy, open for reading and writing, and
// writes its full path into path. The file is "tmp.swf" in the current
// directory, or another free name there when that one is taken; when the
// current directory cannot take a new file, the same in the system's folder
// for temporary files. An existing file is never opened. FALSE when no file
// could be created.
BOOL CreateTempCopy(CRawFile& file, char (&path)[MAX_PATH]);
