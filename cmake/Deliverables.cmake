# qz_add_model_library(<name> WIDTHS <32|64>... SOURCES <src>... LINK <lib>...
#                      EXPORT_MAP <linker version script>)
#
# The global property QZ_MODEL_WIDTHS lists every model as <name>=<widths>
# (comma-separated), whether this build makes it or not.
#
# Adds one deliverable: a shared library named <name> plus the build's suffix
# ("_x64" for 64-bit), without a "lib" prefix, written to dist/<platform>/.
# On Linux it needs only the C library and libm at run time, with no symbol
# version above glibc 2.17: the C++ runtime is linked in statically, its
# symbols are kept out of the dynamic symbol table, and the few of its calls
# that need a newer glibc go through framework/platform/GlibcFloor.cpp.
# Symbols are hidden by default; EXPORT_MAP (a file under cmake/) lists what
# the library publishes, which also keeps out the instantiations of standard
# library templates that would otherwise be exported. On Windows the DLL imports only
# system DLLs and exports what the sources mark for export.
# LINK names the libraries the deliverable's own sources use; what they need
# comes with them. In a full model every static library of the project that
# goes in goes in whole (see qz_register_deliverables), as its objects would:
# the framework's exported classes are published whether a model calls them
# or not. A library that publishes only its entry points (a pass-through
# model) links what it calls and nothing more.
# The library ships in its release form (cmake/Release.cmake): stripped, its
# debug information in a file beside dist/, a version resource on Windows.

# Only the test builds of the four targets fill dist/; the sanitizer,
# benchmark and fuzz builds keep their libraries to themselves.
if(QZ_SANITIZE OR NOT QZ_BUILD_TESTS)
  set(default_dist "${CMAKE_BINARY_DIR}/dist")
else()
  set(default_dist "${CMAKE_SOURCE_DIR}/dist/${QZ_PLATFORM}")
endif()
set(QZ_DIST_DIR "${default_dist}" CACHE PATH "Where this build writes its deliverables")

include(${CMAKE_CURRENT_LIST_DIR}/Release.cmake)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QZ_WIDTH 64)
else()
  set(QZ_WIDTH 32)
endif()

function(qz_add_model_library name)
  cmake_parse_arguments(ARG "" "EXPORT_MAP" "WIDTHS;SOURCES;LINK" ${ARGN})
  # Every build knows every model's widths: the model kit names them all.
  list(JOIN ARG_WIDTHS "," widths)
  set_property(GLOBAL APPEND PROPERTY QZ_MODEL_WIDTHS "${name}=${widths}")
  if(NOT QZ_WIDTH IN_LIST ARG_WIDTHS)
    return()
  endif()
  set(target "${name}${QZ_LIBRARY_SUFFIX}")
  add_library(${target} SHARED ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINK})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${QZ_DIST_DIR}"
    RUNTIME_OUTPUT_DIRECTORY "${QZ_DIST_DIR}")
  if(WIN32)
    # The DLL exports what the sources mark __declspec(dllexport); the
    # toolchain's -static links the C++ runtime and libgcc in.
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
  else()
    if(NOT QZ_SANITIZE)
      # Only the C++ runtime's archives are kept out of the dynamic symbol
      # table: the framework's archives carry the classes a full model
      # publishes.
      target_link_options(${target} PRIVATE
        -static-libstdc++ -static-libgcc -Wl,--exclude-libs,libstdc++.a:libsupc++.a:libgcc.a:libgcc_eh.a
        -Wl,-z,defs -Wl,--gc-sections)
      target_link_libraries(${target} PRIVATE qz_glibc_floor)
    endif()
    # Calls inside the library go to its own code, even when a library with
    # the same exported framework names was loaded before it into the global
    # scope.
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
    set(map "${CMAKE_SOURCE_DIR}/cmake/${ARG_EXPORT_MAP}")
    target_link_options(${target} PRIVATE "-Wl,--version-script=${map}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
  endif()
  qz_release_binary(${target} DESCRIPTION "${name} IBIS-AMI model")
  set_property(TARGET ${target} PROPERTY QZ_EXPORT_MAP ${ARG_EXPORT_MAP})
  set_property(GLOBAL APPEND PROPERTY QZ_DELIVERABLES ${target})
endfunction()

# The target name of deliverable <name> in this build, or "" when this build
# does not make it.
function(qz_deliverable_target name out)
  set(target "${name}${QZ_LIBRARY_SUFFIX}")
  if(TARGET ${target})
    set(${out} ${target} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# qz_static_closure(<target> <out>): the project's static libraries that
# <target> links, directly or through their usage requirements.
function(qz_static_closure target out)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(found "")
  while(pending)
    list(POP_FRONT pending item)
    # A static library's private dependencies travel as $<LINK_ONLY:...>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET ${item} OR item IN_LIST found)
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${item})
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
      get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
      if(next)
        list(APPEND pending ${next})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# `cmake --build <dir> --target deliverables` builds every library of dist/.
# Called once every target exists, it also puts each deliverable's static
# libraries in whole.
add_custom_target(deliverables)
function(qz_register_deliverables)
  get_property(targets GLOBAL PROPERTY QZ_DELIVERABLES)
  foreach(target ${targets})
    # A library that publishes its entry points only takes from the static
    # libraries what they need, as a plain link does.
    get_target_property(map ${target} QZ_EXPORT_MAP)
    if(map STREQUAL "entry-points-only.map")
      continue()
    endif()
    qz_static_closure(${target} libraries)
    if(libraries)
      list(JOIN libraries "," libraries)
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${libraries}")
    endif()
  endforeach()
  if(targets)
    add_dependencies(deliverables ${targets})
  endif()
endfunction()
