# Fails when a layer's source names a header in a way its folder of links
# cannot hold to:
# - by a path that leaves the folders its layer may see: "../ren/x.h" from
#   platform/, or "platform/../ren/x.h", which the compiler would resolve
#   beside the including file or through a seen folder;
# - through a macro (#include SOME_HEADER), whose path this check cannot see;
# - with QT_HEADERS (Qt's include folder) and QT_MODULES (QtCore, ...) given: a
#   Qt header from another module. Every module sits below one folder that the
#   compiler is given with QtCore, so "QtGui/qimage.h" would compile.
#   cmake -DSTAMP=<file> -DSOURCES=<a;b;...> [-DQT_HEADERS=<dir> -DQT_MODULES=<QtX;...>]
#         -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)

# The Qt module a header name belongs to, or "" for a name that is not Qt's.
# A bare name ("QWidget", "qglobal.h") is looked for as the compiler would:
# in the allowed modules' folders first.
function(qt_module_of name source out)
  set(module "")
  get_filename_component(beside ${source} DIRECTORY)
  if(EXISTS ${beside}/${name})
    # a header of our own, found beside the including file
  elseif(name MATCHES "^([A-Za-z][^/]*)/")
    if(IS_DIRECTORY ${QT_HEADERS}/${CMAKE_MATCH_1})
      set(module ${CMAKE_MATCH_1})
    endif()
  else()
    foreach(allowed IN LISTS QT_MODULES)
      if(EXISTS ${QT_HEADERS}/${allowed}/${name})
        set(module ${allowed})
        break()
      endif()
    endforeach()
    if(NOT module)
      file(GLOB found LIST_DIRECTORIES false ${QT_HEADERS}/*/${name})
      if(found)
        list(GET found 0 first)
        get_filename_component(folder ${first} DIRECTORY)
        get_filename_component(module ${folder} NAME)
      endif()
    endif()
  endif()
  set(${out} ${module} PARENT_SCOPE)
endfunction()

set(climbing "")
set(macro "")
set(other_qt "")
foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*(include|include_next|import)([^A-Za-z0-9_]|$)")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*[a-z_]+[ \t]*[\"<]([^\">]*)[\">]")
      string(APPEND macro "\n  ${source}: ${line}")
      continue()
    endif()
    set(path ${CMAKE_MATCH_1})
    if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
      string(APPEND climbing "\n  ${source}: ${line}")
    elseif(QT_HEADERS)
      qt_module_of(${path} ${source} module)
      if(module AND NOT module IN_LIST QT_MODULES)
        string(APPEND other_qt "\n  ${source}: ${line} (${module})")
      endif()
    endif()
  endforeach()
endforeach()

set(failures "")
if(climbing)
  string(APPEND failures "\nHeaders named past the layer's folders (name them from a folder the layer sees):${climbing}")
endif()
if(macro)
  string(APPEND failures "\nHeaders named through a macro, which this check cannot follow (name them in quotes or angle brackets):${macro}")
endif()
if(other_qt)
  list(JOIN QT_MODULES ", " modules)
  string(APPEND failures "\nQt headers from modules this layer may not use (it may use ${modules}):${other_qt}")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
