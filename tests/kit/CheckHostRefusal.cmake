# cmake -DHOST=<ami_host> [-DEMULATOR=<command>] -DKIT=<kit dir> -DCASE=<name>
#       -DEXPECTED=<regex> -DWORK_DIR=<dir> -P CheckHostRefusal.cmake
#
# Runs our host on a copy of the kit spoilt as CASE says and passes when it
# ends with exit code 2 (its code for a refusal: not a crash), prints nothing
# on the standard output and one line matching EXPECTED on the standard
# error stream.
cmake_policy(VERSION 3.25)
set(kit "${WORK_DIR}/${CASE}")
file(REMOVE_RECURSE "${kit}")
file(COPY "${KIT}/" DESTINATION "${kit}")
set(ibs "${kit}/quorvel_zenth.ibs")
set(arguments --ibs "${ibs}" --model Larkspur)

if(CASE STREQUAL "missing-ibs")
  file(REMOVE "${ibs}")
elseif(CASE STREQUAL "unknown-model")
  set(arguments --ibs "${ibs}" --model Nope)
elseif(CASE STREQUAL "unbalanced-ami")
  file(READ "${kit}/Larkspur.ami" text)
  string(REGEX REPLACE "\\)\n$" "\n" text "${text}")
  file(WRITE "${kit}/Larkspur.ami" "${text}")
elseif(CASE STREQUAL "missing-library")
  file(GLOB libraries "${kit}/Larkspur*.so" "${kit}/Larkspur*.dll")
  file(REMOVE ${libraries})
elseif(CASE STREQUAL "refused-setting")
  list(APPEND arguments --set EQ_Level=16)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

execute_process(COMMAND ${EMULATOR} ${HOST} ${arguments}
  WORKING_DIRECTORY "${kit}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
string(REGEX REPLACE "\r?\n$" "" line "${error}")
if(NOT result STREQUAL "2")
  message(FATAL_ERROR "exit ${result} instead of 2; error output: ${error}")
endif()
if(NOT output STREQUAL "")
  message(FATAL_ERROR "the standard output is not empty: ${output}")
endif()
if(line MATCHES "\n" OR NOT line MATCHES "^ami_host: .*${EXPECTED}")
  message(FATAL_ERROR "not one line matching '${EXPECTED}': ${error}")
endif()
