# Included by the scripts that check a shipped ELF file (cmake -P).
#
# qz_check_glibc_floor(FILE HEADERS SYMBOLS NEEDED_PATTERN FLOOR): fails
# (SEND_ERROR) for each library FILE needs at run time whose name does not
# match NEEDED_PATTERN, and for each glibc symbol version above FLOOR,
# naming the symbols that ask for it. HEADERS is `objdump -p` of FILE,
# SYMBOLS its `objdump -T`.
function(qz_check_glibc_floor file headers symbols needed_pattern floor)
  string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
  foreach(entry ${needed})
    string(REGEX REPLACE "NEEDED +(.+)" "\\1" name "${entry}")
    if(NOT name MATCHES "${needed_pattern}")
      message(SEND_ERROR "${file} needs ${name} at run time")
    endif()
  endforeach()

  string(REGEX MATCHALL "0x[0-9a-f]+ 0x[0-9a-f]+ [0-9]+ GLIBC_[0-9.]+" versions "${headers}")
  foreach(entry ${versions})
    string(REGEX REPLACE ".* GLIBC_([0-9.]+)$" "\\1" version "${entry}")
    if(version VERSION_GREATER floor)
      string(REGEX MATCHALL "[( ]GLIBC_${version}\\)? +[^\n]+" users "${symbols}")
      list(TRANSFORM users REPLACE "^[( ]GLIBC_[0-9.]+\\)? +" "")
      list(JOIN users ", " users)
      message(SEND_ERROR "${file} needs GLIBC_${version}, above the floor "
                         "GLIBC_${floor}, for: ${users}")
    endif()
  endforeach()
endfunction()
