# Cross-builds for 64-bit Windows with Debian's MinGW-w64 GCC (the POSIX thread
# model: the win32 one lacks std::mutex and std::condition_variable, which
# JUCE needs). Debian's JUCE runs its juceaide on the build machine, so JUCE
# is found through its Linux package:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-x86_64.cmake \
#         -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 ...
# scripts/build-windows.sh does all of it.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VESKON_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VESKON_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VESKON_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VESKON_MINGW_TRIPLET}-windres)

# Libraries and headers only from the MinGW sysroot (and the folders a build
# names itself); programs such as juceaide from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VESKON_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The static archives first: a DLL of zlib or of the image libraries would have
# to ship beside the plug-in, and a host loads that from its own folder.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .lib .dll.a)

# No libstdc++, libgcc or winpthread DLL beside the binaries: everything but
# the system's own DLLs is linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
