# Cross-builds for 32-bit Windows with Debian's MinGW-w64 (packages g++-mingw-w64-i686-win32 and
# binutils-mingw-w64-i686). The win32 thread model brings no thread runtime (winpthread) into the
# module, whose lock is the system's own: a runtime linked into a DLL takes a TLS index and
# handles at every load that it never gives back. libgcc and libstdc++ are linked statically, so
# the module needs no DLL beyond the system's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KALTROVIN_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KALTROVIN_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${KALTROVIN_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${KALTROVIN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KALTROVIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic in plain double, as on x86-64: x87 extended precision would change the last
# printed digit of some coordinates.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
