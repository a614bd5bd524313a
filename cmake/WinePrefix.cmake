# Builds whose programs run under Wine (QZ_WINE) start them through
# run-under-wine in the build directory. It keeps Wine's Windows installation
# (its prefix) in the build tree, never in the user's home, and quiet. The
# build creates the prefix once: programs started side by side on a missing
# prefix would each try to create it.
#
# Every Wine program talks to one server per prefix. Left to Wine, the server
# quits the moment its last program ends, and a program starting in that
# instant loses its connection ("wine client error ... Connection reset by
# peer"), which fails a test at random when tests run side by side. The
# wrapper therefore starts the server itself, staying up for a minute after
# the last program, so that a test run keeps one server throughout, and
# stop-wine-server ends it when the run is over. A new server's Windows
# services are started at once, holding none of the wrapper's files: started
# by the first test they would hold its output open (and CTest hands its
# children files of its own too), and CTest would wait for them. The lock
# lets one wrapper at a time check and start the server.
if(NOT QZ_WINE)
  return()
endif()
set(QZ_WINESERVER /usr/lib/wine/wineserver64 CACHE FILEPATH "Wine's server of 64-bit prefixes")
set(prefix ${CMAKE_BINARY_DIR}/wine-prefix)
set(lock ${CMAKE_BINARY_DIR}/wine-server.lock)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/run-under-wine CONTENT [[
#!/bin/bash
# Runs a Windows program of this build under Wine (written by CMake).
export WINEPREFIX='@prefix@' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='

# Starts the server and a new server's services holding none of the caller's
# files, not even those it was handed by mistake: they outlive the caller.
start_server() {
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    if [ "$fd" -gt 2 ]; then eval "exec $fd>&-"; fi
  done
  exec </dev/null >/dev/null 2>&1
  '@QZ_WINESERVER@' -p60 && '@QZ_WINE@' wineboot
}
(
  flock 9
  (start_server)
) 9>'@lock@'
exec '@QZ_WINE@' "$@"
]] @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/stop-wine-server CONTENT [[
#!/bin/sh
# Ends the Wine server of this build's prefix, if one runs (written by CMake).
WINEPREFIX='@prefix@' '@QZ_WINESERVER@' -k 2>/dev/null
exit 0
]] @ONLY)
foreach(script run-under-wine stop-wine-server)
  file(CHMOD ${CMAKE_BINARY_DIR}/${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
add_custom_command(OUTPUT ${prefix}/system.reg
  COMMAND ${CMAKE_BINARY_DIR}/run-under-wine wineboot --init
  COMMENT "Creating the Wine prefix ${prefix}")
add_custom_target(wine_prefix ALL DEPENDS ${prefix}/system.reg)
