# The libraries behind the engine's seams: liblzma (LZMA movies), libavcodec
# (sound decoders, the FLAC encoder), libswresample (rate conversion) and LAME
# (MP3 encoder), as imported targets:
#   brindlepot::lzma  brindlepot::avcodec  brindlepot::swresample  brindlepot::mp3lame
# Natively they come from Debian's -dev packages through pkg-config. The
# Windows build links static libraries cross-built once from Debian's source
# packages (scripts/build-mingw-deps) under BRINDLEPOT_MINGW_DEPS, the
# browser's build WebAssembly ones (scripts/build-web-deps, zlib too) under
# BRINDLEPOT_WEB_DEPS.

if(EMSCRIPTEN)
  set(BRINDLEPOT_WEB_DEPS "$ENV{HOME}/.cache/brindlepot/web-deps" CACHE PATH
      "Prefix of the WebAssembly builds of zlib, liblzma, libavcodec and LAME")
  set(prebuilt_prefix "${BRINDLEPOT_WEB_DEPS}")
  set(prebuilt_script "scripts/build-web-deps (./scripts/build web does)")
elseif(WIN32)
  set(BRINDLEPOT_MINGW_DEPS "$ENV{HOME}/.cache/brindlepot/mingw-deps" CACHE PATH
      "Prefix of the static x86_64-w64-mingw32 builds of liblzma, libavcodec and LAME")
  set(prebuilt_prefix "${BRINDLEPOT_MINGW_DEPS}")
  set(prebuilt_script "scripts/build-mingw-deps (./scripts/build mingw does)")
endif()

# A static library of that prefix as an imported target, or a stop that
# names the script that builds it.
function(brindlepot_prebuilt_dep target)
  set(libs ${ARGN})
  list(TRANSFORM libs PREPEND "${prebuilt_prefix}/lib/lib")
  list(TRANSFORM libs APPEND ".a")
  foreach(lib IN LISTS libs)
    if(NOT EXISTS "${lib}")
      message(FATAL_ERROR "${lib} is missing: run ${prebuilt_script}")
    endif()
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE "${prebuilt_prefix}/include")
  target_link_libraries(${target} INTERFACE ${libs})
endfunction()

if(EMSCRIPTEN OR WIN32)
  brindlepot_prebuilt_dep(brindlepot::lzma lzma)
  brindlepot_prebuilt_dep(brindlepot::avcodec avcodec avutil)
  brindlepot_prebuilt_dep(brindlepot::swresample swresample)
  brindlepot_prebuilt_dep(brindlepot::mp3lame mp3lame)
  target_compile_definitions(brindlepot::lzma INTERFACE LZMA_API_STATIC)
  if(EMSCRIPTEN)
    brindlepot_prebuilt_dep(ZLIB::ZLIB z)
  else()
    # What the static libavcodec and libavutil ask of Windows.
    target_link_libraries(brindlepot::avcodec INTERFACE bcrypt ole32 user32)
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BRINDLEPOT_LZMA REQUIRED IMPORTED_TARGET liblzma)
  pkg_check_modules(BRINDLEPOT_AVCODEC REQUIRED IMPORTED_TARGET libavcodec libavutil)
  pkg_check_modules(BRINDLEPOT_SWRESAMPLE REQUIRED IMPORTED_TARGET libswresample)
  pkg_check_modules(BRINDLEPOT_MP3LAME REQUIRED IMPORTED_TARGET lame)
  if(ZLIB_USE_STATIC_LIBS)
    # liblzma's archive, which needs threads only.
    find_library(BRINDLEPOT_LZMA_ARCHIVE liblzma.a REQUIRED HINTS ${BRINDLEPOT_LZMA_LIBRARY_DIRS})
    find_package(Threads REQUIRED)
    add_library(brindlepot::lzma INTERFACE IMPORTED GLOBAL)
    target_include_directories(brindlepot::lzma INTERFACE ${BRINDLEPOT_LZMA_INCLUDE_DIRS})
    target_link_libraries(brindlepot::lzma INTERFACE ${BRINDLEPOT_LZMA_ARCHIVE} Threads::Threads)
    # LAME's archive, which needs the maths library only.
    find_library(BRINDLEPOT_MP3LAME_ARCHIVE libmp3lame.a REQUIRED HINTS ${BRINDLEPOT_MP3LAME_LIBRARY_DIRS})
    add_library(brindlepot::mp3lame INTERFACE IMPORTED GLOBAL)
    target_include_directories(brindlepot::mp3lame INTERFACE ${BRINDLEPOT_MP3LAME_INCLUDE_DIRS})
    target_link_libraries(brindlepot::mp3lame INTERFACE ${BRINDLEPOT_MP3LAME_ARCHIVE} m)
  else()
    add_library(brindlepot::lzma ALIAS PkgConfig::BRINDLEPOT_LZMA)
    add_library(brindlepot::mp3lame ALIAS PkgConfig::BRINDLEPOT_MP3LAME)
  endif()
  add_library(brindlepot::avcodec ALIAS PkgConfig::BRINDLEPOT_AVCODEC)
  add_library(brindlepot::swresample ALIAS PkgConfig::BRINDLEPOT_SWRESAMPLE)
endif()
