# The browser page. build-web/dist/ is what is deployed and nothing else:
# index.html and its scripts, the game as cinch.js + cinch.wasm, cinch.data
# with the assets, the UI font cut down to the characters the game ships,
# the web app manifest with its icon, and the service worker. Beside it,
# never deployed: the test page (test.html, test.js) and the shipped
# scripts it plays (scripts/).
set(page_sources ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(dist ${CMAKE_BINARY_DIR}/dist)
set(bridge_js ${CMAKE_SOURCE_DIR}/engine/platform/web/host-bridge.js)
set(storage_js ${CMAKE_SOURCE_DIR}/engine/platform/web/data-folder.js)
set(pixel_ratio_js ${CMAKE_SOURCE_DIR}/engine/platform/web/pixel-ratio.js)

# What runs at loading or on a tap, not in every physics step, is compiled
# for size: the download is capped (docs/web.md), the frame is not slower.
foreach(module engine_assets engine_platform engine_ui engine_audio cinch_app)
  target_compile_options(${module} PRIVATE -Oz)
endforeach()

add_executable(cinch WebMain.cpp)
target_link_libraries(cinch PRIVATE cinch_app)
set_target_properties(cinch PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${dist})
set(exported _main _malloc _free _cinch_proxy_invoke _cinch_proxy_release _cinch_send_message
    _cinch_page_visible _cinch_locate _cinch_widget_boxes _cinch_object_exists _cinch_parse_channel)
list(JOIN exported "," exported)
target_link_options(cinch PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -lidbfs.js -lEGL -lGL
  -sEXPORTED_FUNCTIONS=${exported}
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  "SHELL:--pre-js ${bridge_js}" "SHELL:--pre-js ${storage_js}" "SHELL:--js-library ${pixel_ratio_js}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
set_property(TARGET cinch APPEND PROPERTY LINK_DEPENDS ${bridge_js} ${storage_js} ${pixel_ratio_js})

# The font: the desktop's choice (fontconfig's match), cut to what ships.
execute_process(COMMAND fc-match -f "%{file}#%{index}" "Noto Sans CJK SC:bold"
                OUTPUT_VARIABLE ui_font OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE matched)
if(NOT matched EQUAL 0 OR NOT ui_font)
  message(FATAL_ERROR "fc-match finds no Noto Sans CJK SC Bold for the page's font (fonts-noto-cjk, fontconfig)")
endif()
file(GLOB_RECURSE font_text_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/assets/*.csv
  ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h
  ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp ${page_sources}/*)
set(font_out ${dist}/fonts/cinch-ui.otf)
add_custom_command(OUTPUT ${font_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${dist}/fonts
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/font-subset ${ui_font} ${font_out}
          ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/engine
          ${CMAKE_SOURCE_DIR}/app
  DEPENDS ${font_text_sources} ${CMAKE_SOURCE_DIR}/tools/web/font-subset
  COMMENT "Cutting the UI font to the characters the game ships")

# Copies SOURCE to OUT when it changes; OUT joins the list in OUTPUTS.
function(cinch_page_copy source out outputs)
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${out} DEPENDS ${source})
  set(${outputs} ${${outputs}} ${out} PARENT_SCOPE)
endfunction()

set(dist_files page.js host.js surround.js manifest.webmanifest)
set(dist_out)
foreach(file ${dist_files})
  cinch_page_copy(${page_sources}/${file} ${dist}/${file} dist_out)
endforeach()
cinch_page_copy(${CMAKE_SOURCE_DIR}/assets/Sprites/UI/Logo.png ${dist}/icon.png dist_out)
list(APPEND dist_files icon.png cinch.js cinch.wasm cinch.data fonts/cinch-ui.otf)

set(test_out)
cinch_page_copy(${page_sources}/test.js ${CMAKE_BINARY_DIR}/test.js test_out)
file(GLOB shipped_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*.txt)
foreach(script ${shipped_scripts})
  get_filename_component(name ${script} NAME)
  cinch_page_copy(${script} ${CMAKE_BINARY_DIR}/scripts/${name} test_out)
endforeach()

# The page with its download sizes, the test page and the service worker
# with every file's hash: written last, from the files they describe.
add_custom_command(OUTPUT ${dist}/index.html ${dist}/sw.js ${CMAKE_BINARY_DIR}/test.html
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/seal-page ${page_sources} ${dist} ${CMAKE_BINARY_DIR}/test.html ${dist_files}
  DEPENDS cinch ${font_out} ${dist_out} ${page_sources}/index.html ${page_sources}/sw.js
          ${CMAKE_SOURCE_DIR}/tools/web/seal-page
  COMMENT "Sealing the page: download sizes, test page, service worker")
add_custom_target(web_page ALL DEPENDS ${dist}/index.html ${test_out})
