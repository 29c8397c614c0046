# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's MinGW-w64, the variant
# with POSIX threads (std::thread and friends, which Qt needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KTW305_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KTW305_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KTW305_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KTW305_MINGW}-windres)

# Libraries, headers and packages come from the MinGW tree and from the
# prefixes given (the Qt built for Windows); programs that run during the
# build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KTW305_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
