// The names of a batch's output files: each movie's stem, unique within the
// batch, so that no movie's sound replaces another's.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A name folded to ASCII lower case: how names are compared, as Windows
// compares them (a batch then writes the same files everywhere).
std::string FoldedName(const std::string& name);

// The movie's file name less ".swf" (in any case); a name without it is
// kept whole ("movie" gives "movie", not "m").
std::string OutputStem(const std::string& fileName);

// The stems of a batch, in the order of the names given. A stem that an
// earlier movie took (compared without regard to ASCII case, as Windows
// compares names) gets "_2", "_3", ... until it is free, except when
// sameFile says that the two movies are one file: the same movie given twice
// keeps one name. *sameAs[i] is then the earlier movie's index, else -1.
std::vector<std::string> AssignStems(const std::vector<std::string>& fileNames,
                                     const std::function<bool(size_t, size_t)>& sameFile,
                                     std::vector<int>* sameAs);
