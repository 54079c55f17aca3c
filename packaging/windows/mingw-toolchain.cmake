# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads,
# which std::thread and Qt need). The libraries built for Windows go into
# TAVEX_WINDOWS_PREFIX, the only place searched for them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAVEX_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TAVEX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVEX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVEX_MINGW}-windres)

if(NOT TAVEX_WINDOWS_PREFIX AND DEFINED ENV{TAVEX_WINDOWS_PREFIX})
    set(TAVEX_WINDOWS_PREFIX $ENV{TAVEX_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${TAVEX_MINGW} ${TAVEX_WINDOWS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${TAVEX_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config (sqlcipher, libpq, xlsxwriter, libmdb) must answer from the
# prefix only, never with the build machine's Linux libraries.
if(TAVEX_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} ${TAVEX_WINDOWS_PREFIX}/lib/pkgconfig)
    unset(ENV{PKG_CONFIG_PATH})
endif()
# Compilers' own runtime in the program's folder is what the installer
# ships; static libgcc and libstdc++ leave fewer files to carry.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
