# Fails when a source names a header by a path that leaves the folders its
# layer may see: "../ren/x.h" from platform/, or "platform/../ren/x.h", which
# the compiler would resolve beside the including file or through a seen folder.
#   cmake -DSTAMP=<file> -DSOURCES=<a;b;...> -P check_includes.cmake
set(bad "")
foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "[\"<]([^\">]*)[\">]")
      set(path ${CMAKE_MATCH_1})
      if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
        string(APPEND bad "\n  ${source}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Headers named past the layer's folders (name them from a folder the layer sees):${bad}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
