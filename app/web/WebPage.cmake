# The browser page in build-web/: index.html and its scripts, the game as
# cinch.js + cinch.wasm, cinch.data with the assets and the shipped scripts,
# and the UI font cut down to the characters the game ships.
set(page_sources ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(bridge_js ${CMAKE_SOURCE_DIR}/engine/platform/web/host-bridge.js)
set(storage_js ${CMAKE_SOURCE_DIR}/engine/platform/web/data-folder.js)
set(pixel_ratio_js ${CMAKE_SOURCE_DIR}/engine/platform/web/pixel-ratio.js)

add_executable(cinch WebMain.cpp)
target_link_libraries(cinch PRIVATE cinch_app)
set_target_properties(cinch PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(exported _main _malloc _free _cinch_proxy_invoke _cinch_proxy_release _cinch_send_message
    _cinch_page_visible _cinch_locate _cinch_widget_boxes _cinch_object_exists _cinch_parse_channel)
list(JOIN exported "," exported)
target_link_options(cinch PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -lidbfs.js -lEGL -lGL
  -sEXPORTED_FUNCTIONS=${exported}
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  "SHELL:--pre-js ${bridge_js}" "SHELL:--pre-js ${storage_js}" "SHELL:--js-library ${pixel_ratio_js}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scripts@/scripts"
  "SHELL:--exclude-file *.expected" "SHELL:--exclude-file *.sh")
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
set(font_out ${CMAKE_BINARY_DIR}/fonts/cinch-ui.otf)
add_custom_command(OUTPUT ${font_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/font-subset ${ui_font} ${font_out}
          ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/engine
          ${CMAKE_SOURCE_DIR}/app
  DEPENDS ${font_text_sources} ${CMAKE_SOURCE_DIR}/tools/web/font-subset
  COMMENT "Cutting the UI font to the characters the game ships")

set(page_files index.html page.js host.js surround.js)
set(page_out)
foreach(file ${page_files})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_sources}/${file} ${CMAKE_BINARY_DIR}/${file}
    DEPENDS ${page_sources}/${file})
  list(APPEND page_out ${CMAKE_BINARY_DIR}/${file})
endforeach()
add_custom_target(web_page ALL DEPENDS ${font_out} ${page_out})
add_dependencies(cinch web_page)
