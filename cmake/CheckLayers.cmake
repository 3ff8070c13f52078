# Refuses includes against the engine's layering:
#   engine/base   includes nothing of the project outside engine/base (it knows no object);
#   engine/scene  includes only engine/base and engine/scene (it knows no widget, no I/O);
#   engine/       includes no game header.
# Run as a script: cmake -DROOT=<tree> [-DSTAMP=<file>] -P CheckLayers.cmake
# Every violation is printed with its file and line; any violation fails the run.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()

set(game_dirs core platform battle bag menu progression economy online services app tools tests)
file(GLOB_RECURSE engine_files ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp)
set(violations "")
foreach(f ${engine_files})
  file(RELATIVE_PATH rel ${ROOT} ${f})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" inc "${line}")
    string(REGEX MATCH "^[^/]*" top "${inc}")
    set(why "")
    if(rel MATCHES "^engine/base/" AND NOT inc MATCHES "^engine/base/")
      set(why "engine/base includes only engine/base")
    elseif(rel MATCHES "^engine/scene/" AND NOT inc MATCHES "^engine/(base|scene)/")
      set(why "engine/scene includes only engine/base and engine/scene")
    elseif(top IN_LIST game_dirs)
      set(why "the engine includes no game header")
    endif()
    if(why)
      list(APPEND violations "${rel}: #include \"${inc}\": ${why}")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "engine layering broken:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
