# The sources that belong to one platform only; everything else builds for
# both the desktop and the browser. Paths are relative to the source root.
#
# Native only: the desktop's Secret Service (libsecret, threads), and the
# app's desktop main with its level checker (fork, CPU affinity) and soak
# (glibc's heap statistics); a level run itself builds for both (the
# browser's benchmark plays one). Web only: the host bridge's JavaScript backend,
# the data folder on IndexedDB, the browser's secret store and main loop.
set(CINCH_NATIVE_ONLY_SOURCES
  engine/platform/SecretService.cpp
  app/main.cpp app/GameApp.cpp app/CommandLine.cpp
  app/LevelChecker.cpp app/Soak.cpp)
set(CINCH_WEB_ONLY_SOURCES
  engine/platform/WebHostBackend.cpp engine/platform/WebStorage.cpp engine/platform/SecretServiceWeb.cpp
  app/WebMain.cpp app/WebHostView.cpp)

# Drops from the list named `var` the sources of the other platform.
function(cinch_platform_sources var)
  if(EMSCRIPTEN)
    set(other ${CINCH_NATIVE_ONLY_SOURCES})
  else()
    set(other ${CINCH_WEB_ONLY_SOURCES})
  endif()
  foreach(source ${other})
    list(REMOVE_ITEM ${var} ${CMAKE_SOURCE_DIR}/${source})
  endforeach()
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()
