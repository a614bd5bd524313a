# Runs a generator (GENERATOR, under EMULATOR) into WORK_DIR and fails
# unless it reproduces each committed file (FILES, comma-separated) byte for
# byte; REGENERATE_TARGET is the build target that rewrites them.
cmake_policy(VERSION 3.25)
string(REPLACE "," ";" files "${FILES}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(outputs "")
foreach(file ${files})
  get_filename_component(name "${file}" NAME)
  list(APPEND outputs "${WORK_DIR}/${name}")
endforeach()
execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${outputs} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
foreach(file ${files})
  get_filename_component(name "${file}" NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${file}" "${WORK_DIR}/${name}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${file} is not what the generator writes (${WORK_DIR}/${name}); "
                        "regenerate it with the target ${REGENERATE_TARGET}")
  endif()
endforeach()
