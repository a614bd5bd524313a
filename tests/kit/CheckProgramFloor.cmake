# cmake -DPROGRAM=<file> -DOBJDUMP=<objdump> -DGLIBC_FLOOR=<version> -P CheckProgramFloor.cmake
#
# Fails unless the shipped program needs nothing at run time but glibc's own
# libraries (libc, libm, libpthread, libdl and the loader; the last two are
# empty on glibc 2.34 and later), no glibc symbol version above GLIBC_FLOOR
# (each symbol above it is named), and starts: `--help` succeeds and prints
# its usage, so the start-up code ran the program's constructors.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/GlibcFloor.cmake)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read ${PROGRAM}")
endif()
execute_process(COMMAND ${OBJDUMP} -T ${PROGRAM} OUTPUT_VARIABLE symbols)
qz_check_glibc_floor(${PROGRAM} "${headers}" "${symbols}"
  "^(libc\\.so\\.6|libm\\.so\\.6|libpthread\\.so\\.0|libdl\\.so\\.2|ld-linux-x86-64\\.so\\.2)$"
  "${GLIBC_FLOOR}")

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE usage ERROR_VARIABLE usage
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT usage MATCHES "Usage:")
  message(SEND_ERROR "${PROGRAM} --help failed (${status}):\n${usage}")
endif()
