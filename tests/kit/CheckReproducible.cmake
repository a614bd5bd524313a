# cmake -DSOURCE=<source folder> -DWORK=<scratch folder> -P CheckReproducible.cmake
#
# Builds the 64-bit Linux deliverables twice from scratch, from two copies of
# the sources in folders of different names and lengths, without a compiler
# cache, and fails unless every library and every debug file is the same,
# byte for byte: nothing of the folders or of the time goes into them.
cmake_policy(VERSION 3.25)

# A compiler cache would hand the second build the first one's objects.
set(ENV{CMAKE_CXX_COMPILER_LAUNCHER} "")
set(ENV{CMAKE_C_COMPILER_LAUNCHER} "")
file(REMOVE_RECURSE "${WORK}")
set(folders "${WORK}/a" "${WORK}/second-build/of/the/models")
foreach(folder ${folders})
  file(MAKE_DIRECTORY "${folder}/src")
  foreach(entry CMakeLists.txt ami cmake cmn framework models tools tests docs)
    file(COPY "${SOURCE}/${entry}" DESTINATION "${folder}/src")
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${folder}/src" -B "${folder}/build"
      "-DCMAKE_TOOLCHAIN_FILE=${folder}/src/cmake/toolchain-linux-x64.cmake"
      -DQZ_BUILD_TESTS=OFF -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring in ${folder} failed:\n${log}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build "${folder}/build" -j2 --target deliverables
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building in ${folder} failed:\n${log}")
  endif()
endforeach()

list(GET folders 0 first)
list(GET folders 1 second)
file(GLOB_RECURSE built RELATIVE "${first}/build" "${first}/build/dist/*" "${first}/build/debug/*")
list(LENGTH built count)
if(count LESS 6)
  message(FATAL_ERROR "expected the libraries and their debug files, found: ${built}")
endif()
foreach(file ${built})
  if(NOT EXISTS "${second}/build/${file}")
    message(SEND_ERROR "${file} was built in ${first} only")
    continue()
  endif()
  file(SHA256 "${first}/build/${file}" one)
  file(SHA256 "${second}/build/${file}" two)
  if(NOT one STREQUAL two)
    message(SEND_ERROR "${file} differs between the builds in ${first} and ${second}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
message("${count} files identical")
