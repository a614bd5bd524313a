# Builds whose programs run under Wine (QZ_WINE) start them through
# run-under-wine in the build directory. It keeps Wine's Windows installation
# (its prefix) in the build tree, never in the user's home, and quiet. The
# build creates the prefix once: programs started side by side on a missing
# prefix would each try to create it.
if(NOT QZ_WINE)
  return()
endif()
set(prefix ${CMAKE_BINARY_DIR}/wine-prefix)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/run-under-wine CONTENT [[
#!/bin/sh
# Runs a Windows program of this build under Wine (written by CMake).
WINEPREFIX='@prefix@' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' exec '@QZ_WINE@' "$@"
]] @ONLY)
file(CHMOD ${CMAKE_BINARY_DIR}/run-under-wine
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
add_custom_command(OUTPUT ${prefix}/system.reg
  COMMAND ${CMAKE_BINARY_DIR}/run-under-wine wineboot --init
  COMMENT "Creating the Wine prefix ${prefix}")
add_custom_target(wine_prefix ALL DEPENDS ${prefix}/system.reg)
