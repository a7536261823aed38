# Writes THIRD-PARTY-NOTICES.txt for the Windows zip and for the page: our
# own words on the libraries linked in (INTRO), the versions of this build,
# the LGPL texts, the GPL text (the programs as combined works with LAME),
# and Debian's copyright file of each library, which hold every licence.
#   cmake -DINTRO=... -DDEPS=... -DZLIB_VERSION=... -DOUTPUT=... -P notices.cmake
# ZLIB_VERSION is the Windows build's (Debian's libz-mingw-w64-dev); without
# it, the build is the page's, whose zlib and runtime come with the
# libraries (scripts/build-web-deps) and emscripten.
set(rule "================================================================================")

file(READ "${INTRO}" text)
string(APPEND text "\nVersions in this build\n----------------------\n")
# The stamp of scripts/build-mingw-deps (build-web-deps) names the source
# packages it built.
file(STRINGS "${DEPS}/stamp" stamp REGEX "^[a-z][a-z0-9.+-]*=")
foreach(line IN LISTS stamp)
  string(REPLACE "=" " " line "${line}")
  string(APPEND text "  Debian source package ${line}\n")
endforeach()
if(ZLIB_VERSION)
  string(APPEND text "  Debian source package zlib ${ZLIB_VERSION} (as libz-mingw-w64-dev)\n")
endif()
file(STRINGS "${DEPS}/stamp" ffmpeg_options REGEX "^--target-os=")
string(APPEND text "\nFFmpeg was configured with:\n  ${ffmpeg_options}\n")

set(parts
  "GNU General Public License, version 2 (the programs as combined works)|/usr/share/common-licenses/GPL-2"
  "GNU Lesser General Public License, version 2.1 (libavcodec, libavutil, libswresample)|/usr/share/common-licenses/LGPL-2.1"
  "GNU Library General Public License, version 2 (libmp3lame)|/usr/share/common-licenses/LGPL-2"
  "Debian's copyright file of ffmpeg (libavcodec, libavutil, libswresample)|${DEPS}/share/doc/ffmpeg/copyright"
  "Debian's copyright file of lame (libmp3lame)|${DEPS}/share/doc/lame/copyright"
  "Debian's copyright file of xz-utils (liblzma)|${DEPS}/share/doc/xz-utils/copyright")
if(ZLIB_VERSION)
  list(APPEND parts
    "Debian's copyright file of zlib for mingw-w64|/usr/share/doc/libz-mingw-w64-dev/copyright"
    "Debian's copyright file of the mingw-w64 runtime|/usr/share/doc/mingw-w64-x86-64-dev/copyright")
else()
  list(APPEND parts
    "Debian's copyright file of zlib|${DEPS}/share/doc/zlib/copyright"
    "Debian's copyright file of emscripten (its C and C++ runtime in the engine)|/usr/share/doc/emscripten/copyright")
endif()
foreach(part IN LISTS parts)
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 title)
  list(GET part 1 path)
  file(READ "${path}" body)
  string(APPEND text "\n\n${rule}\n${title}\n${rule}\n\n${body}")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
