# cmake -DKIT=<folder> -P CheckChecksums.cmake
#
# Fails unless the kit's SHA256SUMS lists every other file of the kit, once,
# and `sha256sum -c` accepts it there, as a customer would run it.
cmake_policy(VERSION 3.25)
find_program(SHA256SUM sha256sum REQUIRED)

file(GLOB held RELATIVE "${KIT}" "${KIT}/*")
list(REMOVE_ITEM held SHA256SUMS)
list(SORT held)
file(STRINGS "${KIT}/SHA256SUMS" lines)
set(listed "")
foreach(line ${lines})
  if(NOT line MATCHES "^[0-9a-f]+  (.+)$")
    message(FATAL_ERROR "SHA256SUMS: cannot read the line: ${line}")
  endif()
  list(APPEND listed "${CMAKE_MATCH_1}")
endforeach()
list(SORT listed)
if(NOT listed STREQUAL held)
  message(FATAL_ERROR "SHA256SUMS lists ${listed}; the kit holds ${held}")
endif()
execute_process(COMMAND ${SHA256SUM} -c --strict SHA256SUMS WORKING_DIRECTORY "${KIT}"
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "sha256sum -c fails in ${KIT}:\n${report}")
endif()
