# Builds whose programs run under Wine keep Wine's Windows installation (its
# prefix) in the build tree, never in the user's home, and create it once as
# part of the build: programs started side by side on a missing prefix would
# each try to create it.
if(NOT QZ_WINE_PREFIX)
  return()
endif()
add_custom_command(OUTPUT ${QZ_WINE_PREFIX}/system.reg
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
  COMMENT "Creating the Wine prefix ${QZ_WINE_PREFIX}")
add_custom_target(wine_prefix ALL DEPENDS ${QZ_WINE_PREFIX}/system.reg)
