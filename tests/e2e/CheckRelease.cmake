# cmake -DBINARY=<file> -DDEBUG_FILE=<file> -DOBJDUMP=<objdump of the target>
#       -DFORBIDDEN=<folder,...> [-DMAX_BYTES=<n>] [-DWINDRES=<windres>]
#       [-DVERSION=<x.y.z>] -P CheckRelease.cmake
#
# Fails unless a shipped binary is in its release form: no debug sections,
# at most MAX_BYTES, a .gnu_debuglink naming DEBUG_FILE, which exists and
# carries the same build ID, none of the FORBIDDEN folders (the build's
# paths) anywhere in its bytes, and for a Windows binary a version resource
# of VERSION naming the product, the company, the file and what it is.
cmake_policy(VERSION 3.25)

function(run output)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}: ${error}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

get_filename_component(name "${BINARY}" NAME)
file(SIZE "${BINARY}" size)
if(MAX_BYTES AND size GREATER MAX_BYTES)
  message(SEND_ERROR "${name} has ${size} bytes, more than ${MAX_BYTES}")
endif()

run(sections ${OBJDUMP} -h "${BINARY}")
string(REGEX MATCHALL "[ \t]\\.debug_[a-z_.]+" debug_sections "${sections}")
if(debug_sections)
  message(SEND_ERROR "${name} carries debug sections:${debug_sections}")
endif()
if(NOT sections MATCHES "\\.gnu_debuglink")
  message(SEND_ERROR "${name} has no .gnu_debuglink")
endif()
run(link ${OBJDUMP} -s -j .gnu_debuglink "${BINARY}")
get_filename_component(debug_name "${DEBUG_FILE}" NAME)
# The dump shows the name in its ASCII column, 16 bytes a line. The CRC
# after the name may hold a ';', which would split a CMake list.
string(REPLACE ";" "," link "${link}")
string(REGEX MATCHALL "  [^\n]+\n" columns "${link}")
set(ascii "")
foreach(line ${columns})
  string(LENGTH "${line}" length)
  if(length GREATER 17)
    math(EXPR start "${length} - 17")
    string(SUBSTRING "${line}" ${start} 16 text)
    string(APPEND ascii "${text}")
  endif()
endforeach()
string(FIND "${ascii}" "${debug_name}" at)
if(at EQUAL -1)
  message(SEND_ERROR "${name}'s .gnu_debuglink does not name ${debug_name}: ${ascii}")
endif()
if(NOT EXISTS "${DEBUG_FILE}")
  message(FATAL_ERROR "${name}: its debug file ${DEBUG_FILE} is missing")
endif()

# The build ID: a GNU note in an ELF file, a CodeView signature in a PE one.
function(build_id file output)
  run(headers ${OBJDUMP} -p "${file}")
  if(headers MATCHES "format RSDS signature ([0-9a-f]+)")
    set(${output} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    return()
  endif()
  run(note ${OBJDUMP} -s -j .note.gnu.build-id "${file}")
  string(REGEX MATCHALL "\n [0-9a-f]+ (([0-9a-f]+ ?)+)" rows "${note}")
  set(${output} "${rows}" PARENT_SCOPE)
endfunction()
build_id("${BINARY}" binary_id)
build_id("${DEBUG_FILE}" debug_id)
if(binary_id STREQUAL "" OR NOT binary_id STREQUAL debug_id)
  message(SEND_ERROR "${name} and ${debug_name} do not share a build ID: "
                     "'${binary_id}' against '${debug_id}'")
endif()

string(REPLACE "," ";" forbidden "${FORBIDDEN}")
foreach(folder ${forbidden})
  file(READ "${BINARY}" bytes HEX)
  string(HEX "${folder}" folder_hex)
  string(FIND "${bytes}" "${folder_hex}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "${name} holds the build path ${folder}")
  endif()
endforeach()

# A PE file's header carries a time stamp, which must be zero: the same
# sources give the same bytes.
if(sections MATCHES "file format pei-")
  file(READ "${BINARY}" pointer OFFSET 60 LIMIT 4 HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" pointer "${pointer}")
  math(EXPR stamp_offset "0x${pointer} + 8")
  file(READ "${BINARY}" stamp OFFSET ${stamp_offset} LIMIT 4 HEX)
  if(NOT stamp STREQUAL "00000000")
    message(SEND_ERROR "${name} carries the time stamp 0x${stamp}")
  endif()
endif()

if(WINDRES)
  run(resources ${WINDRES} -i "${BINARY}" -O rc)
  string(REPLACE "." ", " numeric "${VERSION}")
  foreach(pattern
      "FILEVERSION ${numeric}, 0\n"
      "PRODUCTVERSION ${numeric}, 0\n"
      "VALUE \"FileVersion\", \"${VERSION}\""
      "VALUE \"ProductVersion\", \"${VERSION}\""
      "VALUE \"ProductName\", \"Quorvel Zenth IBIS-AMI models\""
      "VALUE \"CompanyName\", \"Quorvel\""
      "VALUE \"FileDescription\", \"[^\"]+\""
      "VALUE \"OriginalFilename\", \"${name}\"")
    if(NOT resources MATCHES "${pattern}")
      message(SEND_ERROR "${name}'s version resource lacks ${pattern}:\n${resources}")
    endif()
  endforeach()
endif()
