# The layers include one way only: engine/ never includes game/ or app/,
# game/ never includes app/, and game/analytics never includes game/ads (the
# ad manager reports analytics events; the way back would close a circle).
# Every module has the source root as its include folder, so the compiler
# cannot refuse a climbing include; this check does, for the sources and for
# the tests of each layer. An include is resolved as the compiler finds it:
# next to the including file first, then from the source root.
#   cmake -DSOURCE_DIR=<root> -P cmake/CheckIncludeLayers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckIncludeLayers: SOURCE_DIR is not set")
endif()

# Pairs of "folder of the including file" and "folder it must not reach".
set(rules
  "engine" "game"   "engine" "app"   "game" "app"   "game/analytics" "game/ads"
  "tests/engine" "game"   "tests/engine" "app"   "tests/game" "app")

function(under path folder result)
  string(FIND "${path}/" "${folder}/" at)
  if(at EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/engine/*" "${SOURCE_DIR}/game/*"
     "${SOURCE_DIR}/tests/engine/*" "${SOURCE_DIR}/tests/game/*")
list(FILTER files INCLUDE REGEX "\\.(h|hpp|cpp|inl)$")

set(faults 0)
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(folder "${file}" DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" included "${line}")
    if(EXISTS "${SOURCE_DIR}/${folder}/${included}")
      set(target "${folder}/${included}")
    else()
      set(target "${included}")
    endif()
    cmake_path(NORMAL_PATH target)
    set(pairs ${rules})
    while(pairs)
      list(POP_FRONT pairs from to)
      under("${file}" "${from}" inside)
      under("${target}" "${to}" climbs)
      if(inside AND climbs)
        message(SEND_ERROR "${file}: includes ${included}: ${from}/ must not include ${to}/")
        math(EXPR faults "${faults} + 1")
      endif()
    endwhile()
  endforeach()
endforeach()

list(LENGTH files checked)
if(faults)
  message(FATAL_ERROR "CheckIncludeLayers: ${faults} climbing includes in ${checked} files")
endif()
message(STATUS "CheckIncludeLayers: ${checked} files include only downwards")
