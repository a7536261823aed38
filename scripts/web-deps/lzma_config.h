/* liblzma's configuration for WebAssembly (emscripten, wasm32): the
   decoders only, single-threaded, which is all the engine asks of it
   (raw LZMA1 bodies). Stands in for the header its configure script would
   write, which under emcc takes minutes of test programs. */
#define HAVE_DECODERS 1
#define HAVE_DECODER_LZMA1 1
#define HAVE_DECODER_LZMA2 1
#define HAVE_DECODER_DELTA 1
#define HAVE_CHECK_CRC32 1
#define HAVE_CHECK_CRC64 1
#define HAVE_CHECK_SHA256 1
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDBOOL_H 1
#define HAVE__BOOL 1
#define HAVE_VISIBILITY 1
#define HAVE_FUNC_ATTRIBUTE_CONSTRUCTOR 1
#define SIZEOF_SIZE_T 4
#define ASSUME_RAM 128
#define TUKLIB_PHYSMEM_SYSCONF 1
#define PACKAGE_NAME "XZ Utils"
#define PACKAGE_URL ""
