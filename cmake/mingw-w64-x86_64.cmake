# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, which Qt needs):
# Clavorin, and the Qt and ICU it is built against (scripts/windows.sh).
# CLAVORIN_WINDOWS_PREFIXES: the folders where those were installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CLAVORIN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CLAVORIN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CLAVORIN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${CLAVORIN_MINGW}-windres)

# Libraries, headers and CMake packages for Windows only, never the host's; programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${CLAVORIN_MINGW} ${CLAVORIN_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's pkg-config would offer Linux's libraries.
set(PKG_CONFIG_EXECUTABLE ${CLAVORIN_MINGW}-pkg-config CACHE FILEPATH "pkg-config for Windows")

# The prefixes and the find root reach try_compile's projects too.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CLAVORIN_WINDOWS_PREFIXES)
