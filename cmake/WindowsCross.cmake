# Shared part of the Windows toolchain files: MinGW-w64 cross compilers of
# the Win32 thread model, whose C++ runtime needs no threading library, so a
# DLL linked with -static imports nothing but Windows system DLLs.
# Set QZ_MINGW_TRIPLE before including this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QZ_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${QZ_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${QZ_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QZ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs and test suites are linked statically as well: Wine then finds
# every DLL they need in its own system folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
