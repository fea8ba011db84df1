# The browser build's libraries: built from Debian's source packages by
# scripts/web into CINCH_WEB_PREFIX, and given here the target names the
# desktop build gets from pkg-config, so the module files stay one.
# Header-only libraries come from Debian's own headers, through a folder of
# links that holds only them (the rest of /usr/include is the host's).
if(NOT CINCH_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs CINCH_WEB_PREFIX (scripts/web sets it)")
endif()
set(web_lib ${CINCH_WEB_PREFIX}/lib)
set(web_include ${CINCH_WEB_PREFIX}/include)

set(header_only ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${header_only})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS ${header_only}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${header_only}/${dir} SYMBOLIC)
  endif()
endforeach()

function(cinch_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDE}"
                                           INTERFACE_LINK_LIBRARIES "${arg_LIBS}")
endfunction()

cinch_web_target(nlohmann_json::nlohmann_json INCLUDE ${header_only})
cinch_web_target(glm::glm INCLUDE ${header_only})
cinch_web_target(Threads::Threads)
cinch_web_target(PkgConfig::SDL2 INCLUDE ${web_include} ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a)
cinch_web_target(PkgConfig::SDL2_TTF INCLUDE ${web_include}/SDL2
                 LIBS ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a)
cinch_web_target(PkgConfig::SDL2_MIXER INCLUDE ${web_include}/SDL2 LIBS ${web_lib}/libSDL2_mixer.a)
cinch_web_target(PkgConfig::BULLET INCLUDE ${web_include}/bullet
                 LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
cinch_web_target(PkgConfig::NETTLE INCLUDE ${web_include} LIBS ${web_lib}/libnettle.a)
# WebGL2 comes with the browser; no fontconfig, libsecret or EGL there.
cinch_web_target(PkgConfig::EGL)
cinch_web_target(PkgConfig::GL)
cinch_web_target(PkgConfig::FONTCONFIG)
cinch_web_target(PkgConfig::LIBSECRET)

# The game throws and catches (host errors, asset errors): native wasm
# exceptions, which are smaller than emscripten's JavaScript ones.
# -O2 rather than -O3: as fast here, and a smaller download; not -Oz, which
# makes a level's frame over twice as slow. The link's wasm-opt runs at -Oz:
# 3 % off the raw size, the cap that binds, at the same speed (docs/web.md).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -Oz)
# libc++ 13 has only <experimental/coroutine>, which clang 14 calls
# deprecated; here it is the only form there is.
add_compile_options(-Wno-deprecated-experimental-coroutine)
