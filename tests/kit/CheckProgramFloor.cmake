# cmake -DPROGRAM=<file> -DOBJDUMP=<objdump> -DGLIBC_FLOOR=<version> -P CheckProgramFloor.cmake
#
# Fails unless the shipped program needs nothing at run time but glibc's own
# libraries (libc, libm, libpthread, libdl and the loader; the last two are
# empty on glibc 2.34 and later), no glibc symbol version above GLIBC_FLOOR
# (each symbol above it is named), and starts: `--help` succeeds and prints
# its usage, so the start-up code ran the program's constructors.
cmake_policy(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
foreach(entry ${needed})
  string(REGEX REPLACE "NEEDED +(.+)" "\\1" name "${entry}")
  if(NOT name MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|libpthread\\.so\\.0|libdl\\.so\\.2|ld-linux-x86-64\\.so\\.2)$")
    message(SEND_ERROR "${PROGRAM} needs ${name} at run time")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -T ${PROGRAM} OUTPUT_VARIABLE symbols)
string(REGEX MATCHALL "0x[0-9a-f]+ 0x[0-9a-f]+ [0-9]+ GLIBC_[0-9.]+" versions "${headers}")
foreach(entry ${versions})
  string(REGEX REPLACE ".* GLIBC_([0-9.]+)$" "\\1" version "${entry}")
  if(version VERSION_GREATER GLIBC_FLOOR)
    string(REGEX MATCHALL "[( ]GLIBC_${version}\\)? +[^\n]+" users "${symbols}")
    list(TRANSFORM users REPLACE "^[( ]GLIBC_[0-9.]+\\)? +" "")
    list(JOIN users ", " users)
    message(SEND_ERROR "${PROGRAM} needs GLIBC_${version}, above the floor "
                       "GLIBC_${GLIBC_FLOOR}, for: ${users}")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE usage ERROR_VARIABLE usage
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT usage MATCHES "Usage:")
  message(SEND_ERROR "${PROGRAM} --help failed (${status}):\n${usage}")
endif()
