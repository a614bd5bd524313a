# The shipped form of the deliverables and of the tools that go into the kit.
#
# qz_release_binary(<target> DESCRIPTION <text>)
#
# After each link the binary is stripped of its debug information and symbol
# table; the debug information goes to <debug folder>/<file>.debug, which the
# binary names by its .gnu_debuglink section and shares its build ID with
# (ELF and PE alike). A Windows DLL also carries a version resource made from
# the project's version. The release builds keep the debug files in
# dist/debug/<platform>/, beside the deliverables and outside the kit; the
# sanitizer and fuzz builds keep their binaries whole for their reports.
#
# Build paths stay out of every object: the source and build folders are
# written as "." and "build" in debug information, __FILE__ and assertions,
# so two builds in different folders give the same bytes.
if(QZ_SANITIZE OR QZ_BUILD_FUZZERS)
  set(QZ_RELEASE_FORM OFF)
else()
  set(QZ_RELEASE_FORM ON)
endif()

# Later options win where several match: the build folder may lie inside the
# source folder.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
                    "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")

if(QZ_DIST_DIR STREQUAL "${CMAKE_SOURCE_DIR}/dist/${QZ_PLATFORM}")
  set(QZ_DEBUG_DIR "${CMAKE_SOURCE_DIR}/dist/debug/${QZ_PLATFORM}")
else()
  set(QZ_DEBUG_DIR "${CMAKE_BINARY_DIR}/debug")
endif()

if(WIN32 AND QZ_RELEASE_FORM)
  enable_language(RC)
endif()

# The company and product every version resource names.
set(QZ_COMPANY_NAME "Quorvel")
set(QZ_PRODUCT_NAME "Quorvel Zenth IBIS-AMI models")

function(qz_release_binary target)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
  if(NOT QZ_RELEASE_FORM)
    return()
  endif()
  # A build ID from the contents (no time, no path): the stripped binary and
  # its debug file are matched by it.
  target_link_options(${target} PRIVATE -Wl,--build-id=sha1)
  if(WIN32)
    # No link time in the PE header: the same sources give the same bytes.
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      set(QZ_FILE_TYPE "0x2L")
      set(QZ_FILE_SUFFIX ".dll")
    else()
      set(QZ_FILE_TYPE "0x1L")
      set(QZ_FILE_SUFFIX ".exe")
    endif()
    get_target_property(QZ_FILE_BASE ${target} OUTPUT_NAME)
    if(NOT QZ_FILE_BASE)
      set(QZ_FILE_BASE ${target})
    endif()
    set(QZ_FILE_DESCRIPTION "${ARG_DESCRIPTION}")
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file("${CMAKE_SOURCE_DIR}/cmake/release/VersionResource.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
  endif()
  set(debug_file "${QZ_DEBUG_DIR}/$<TARGET_FILE_NAME:${target}>.debug")
  # objcopy stamps a PE file it writes with the time, unless
  # SOURCE_DATE_EPOCH gives one.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QZ_DEBUG_DIR}"
    COMMAND ${objcopy} --only-keep-debug "$<TARGET_FILE:${target}>" "${debug_file}"
    COMMAND ${objcopy} --strip-all "--add-gnu-debuglink=${debug_file}"
            "$<TARGET_FILE:${target}>"
    COMMENT "Stripping ${target}; its debug information goes to ${QZ_DEBUG_DIR}"
    VERBATIM)
  set_property(TARGET ${target} PROPERTY QZ_DEBUG_FILE "${debug_file}")
endfunction()
