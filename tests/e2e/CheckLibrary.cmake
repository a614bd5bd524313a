# cmake -DLIBRARY=<file> -DEXPECTED_EXPORTS=<file> -DOBJDUMP=<objdump of the target>
#       [-DGLIBC_FLOOR=<version>] -P CheckLibrary.cmake
#
# Reads the tables of a deliverable (ELF or PE) and fails unless
#  - a Linux library needs nothing at run time but the C library, libm and
#    the dynamic loader, and no glibc symbol version above GLIBC_FLOOR (each
#    symbol above it is named);
#  - a Windows DLL imports from Windows system DLLs only;
#  - its exported symbols, demangled, match the expectation file:
#      "= <name>"   a symbol that must be exported (exact);
#      "~ <regex>"  a pattern that exported symbols may match.
#    Every exported symbol must be required or match a pattern.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/GlibcFloor.cmake)
find_program(CXXFILT c++filt REQUIRED)

function(run output)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

# The lines of `text` as a list (semicolons kept).
function(lines_of text output)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

run(headers ${OBJDUMP} -p ${LIBRARY})
lines_of("${headers}" header_lines)
set(exported)

if(headers MATCHES "file format pei-")
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  foreach(entry ${imports})
    string(REGEX REPLACE "DLL Name: (.+)" "\\1" name "${entry}")
    string(TOLOWER "${name}" name_lower)
    if(NOT name_lower MATCHES "^(kernel32|msvcrt|ntdll|user32|advapi32)\\.dll$")
      message(SEND_ERROR "${LIBRARY} imports from ${name}, which is not a Windows system DLL")
    endif()
  endforeach()

  # Export names follow the line "[Ordinal/Name Pointer] Table" up to a blank line.
  set(names)
  set(in_table FALSE)
  foreach(line ${header_lines})
    if(line MATCHES "\\[Ordinal/Name Pointer\\] Table")
      set(in_table TRUE)
    elseif(in_table AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(in_table)
      break()
    endif()
  endforeach()
  if(names)
    run(demangled ${CXXFILT} ${names})
    lines_of("${demangled}" exported)
    list(REMOVE_ITEM exported "")
  endif()
else()
  # Every glibc version the loader will ask for, and the symbols behind it.
  run(symbols ${OBJDUMP} -T ${LIBRARY})
  qz_check_glibc_floor(${LIBRARY} "${headers}" "${symbols}"
    "^(libc\\.so\\.6|libm\\.so\\.6|ld-linux(-x86-64)?\\.so\\.2)$" "${GLIBC_FLOOR}")

  find_program(NM nm REQUIRED)
  run(dynamic ${NM} -D --defined-only -C ${LIBRARY})
  lines_of("${dynamic}" dynamic_lines)
  foreach(line ${dynamic_lines})
    if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.+)$")
      list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

file(STRINGS ${EXPECTED_EXPORTS} expectations)
set(required)
set(patterns)
foreach(line ${expectations})
  if(line MATCHES "^= (.+)$")
    list(APPEND required "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^~ (.+)$")
    list(APPEND patterns "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(name ${exported})
  if(name IN_LIST required)
    continue()
  endif()
  set(allowed FALSE)
  foreach(pattern ${patterns})
    if(name MATCHES "${pattern}")
      set(allowed TRUE)
      break()
    endif()
  endforeach()
  if(NOT allowed)
    message(SEND_ERROR "${LIBRARY} exports ${name}")
  endif()
endforeach()
foreach(name ${required})
  if(NOT name IN_LIST exported)
    message(SEND_ERROR "${LIBRARY} does not export ${name}")
  endif()
endforeach()
