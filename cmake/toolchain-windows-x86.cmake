# 32-bit Windows, cross-compiled with MinGW-w64; SSE2 arithmetic as in the
# other builds. Nothing runs: this machine runs no 32-bit Windows programs,
# so the build makes the deliverables and checks their tables.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QZ_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsCross.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(QZ_PLATFORM "windows-x86" CACHE STRING "" FORCE)
set(QZ_LIBRARY_SUFFIX "" CACHE STRING "" FORCE)
