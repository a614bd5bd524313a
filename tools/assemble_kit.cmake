# cmake -DKIT_FILES=<a,b,...> -DDIST_ROOT=<dir> -DREQUIRED=<platform,...>
#       -DDOCS=<a.md,...> -DVERSION=<x.y.z> -DOUTPUT=<dir> [-DZIP=<file>]
#       -P assemble_kit.cmake
#
# Assembles the model kit, flat, in OUTPUT: the .ibs and .ami files
# (KIT_FILES), every library that exists in DIST_ROOT/<platform>/ for the
# platforms the .ibs file names, and the guide's chapters (DOCS, with
# @PROJECT_VERSION@ replaced by VERSION). ZIP packs the kit into a zip file
# whose one folder is named like the zip file.
#
# Every Executable line of the .ibs file must name a library of the kit when
# its platform (the dist/ folder: windows-x64, linux-x86, ...) is one of
# REQUIRED; libraries of other platforms that are not there are listed.
cmake_policy(VERSION 3.25)

string(REPLACE "," ";" kit_files "${KIT_FILES}")
string(REPLACE "," ";" required "${REQUIRED}")
string(REPLACE "," ";" docs "${DOCS}")
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
file(COPY ${kit_files} DESTINATION "${OUTPUT}")
set(PROJECT_VERSION "${VERSION}")
foreach(doc ${docs})
  get_filename_component(name "${doc}" NAME)
  configure_file("${doc}" "${OUTPUT}/${name}" @ONLY)
endforeach()

# "Executable Linux_gcc_64 Larkspur_x64.so Larkspur.ami": the platform's
# dist/ folder is its system in lower case and x64 or x86 by its bits.
set(ibs "")
foreach(file ${kit_files})
  if(file MATCHES "\\.ibs$")
    set(ibs "${file}")
  endif()
endforeach()
if(NOT ibs)
  message(FATAL_ERROR "kit: no .ibs file among ${KIT_FILES}")
endif()
file(STRINGS "${ibs}" lines REGEX "^Executable[ \t]")
set(platforms "")
set(missing "")
set(required_missing "")
foreach(line ${lines})
  if(NOT line MATCHES "^Executable[ \t]+([A-Za-z0-9-]+)_[^ \t]+_(32|64)[ \t]+([^ \t]+)[ \t]+([^ \t]+)")
    message(FATAL_ERROR "kit: ${ibs}: cannot read the line: ${line}")
  endif()
  string(TOLOWER "${CMAKE_MATCH_1}" system)
  set(bits ${CMAKE_MATCH_2})
  set(library "${CMAKE_MATCH_3}")
  set(parameters "${CMAKE_MATCH_4}")
  if(bits EQUAL 64)
    set(platform "${system}-x64")
  else()
    set(platform "${system}-x86")
  endif()
  list(APPEND platforms ${platform})
  if(NOT EXISTS "${OUTPUT}/${parameters}")
    message(FATAL_ERROR "kit: ${ibs} names ${parameters}, which is not among the kit's files")
  endif()
  if(NOT EXISTS "${DIST_ROOT}/${platform}/${library}")
    if(platform IN_LIST required)
      list(APPEND required_missing "${platform}/${library}")
    else()
      list(APPEND missing "${platform}/${library}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES platforms)

foreach(platform ${platforms})
  file(GLOB libraries "${DIST_ROOT}/${platform}/*.so" "${DIST_ROOT}/${platform}/*.dll")
  if(libraries)
    file(COPY ${libraries} DESTINATION "${OUTPUT}")
  endif()
endforeach()

if(required_missing)
  list(JOIN required_missing ", " text)
  message(FATAL_ERROR "kit: libraries missing from ${DIST_ROOT}: ${text}")
endif()
file(GLOB held RELATIVE "${OUTPUT}" "${OUTPUT}/*")
list(LENGTH held count)
message("kit: ${count} files in ${OUTPUT}")
if(missing)
  list(JOIN missing ", " text)
  message("kit: not built here, so not in the kit: ${text}")
endif()

if(ZIP)
  find_program(ZIP_PROGRAM zip REQUIRED)
  get_filename_component(folder "${ZIP}" NAME_WLE)
  get_filename_component(stage "${OUTPUT}" DIRECTORY)
  set(stage "${stage}/.${folder}.stage")
  file(REMOVE_RECURSE "${stage}")
  file(MAKE_DIRECTORY "${stage}")
  file(COPY "${OUTPUT}/" DESTINATION "${stage}/${folder}")
  file(REMOVE "${ZIP}")
  execute_process(COMMAND ${ZIP_PROGRAM} -q -r -X "${ZIP}" "${folder}"
                  WORKING_DIRECTORY "${stage}" RESULT_VARIABLE status)
  file(REMOVE_RECURSE "${stage}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "kit: zip failed: ${status}")
  endif()
  message("kit: packed as ${ZIP}")
endif()
