# 64-bit Windows, cross-compiled with MinGW-w64. Programs and tests run under
# Wine through a wrapper that the build writes (cmake/WinePrefix.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QZ_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsCross.cmake)
set(QZ_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine loader of 64-bit Windows programs")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/run-under-wine)
set(QZ_PLATFORM "windows-x64" CACHE STRING "" FORCE)
set(QZ_LIBRARY_SUFFIX "_x64" CACHE STRING "" FORCE)
