# The browser build: the libraries of scripts/web-deps.sh as the targets the desktop build finds
# on the system, the same compile options for every module, and tarvo_web_page, which links the
# game into tarvo.js + tarvo.wasm with its data and fonts and lays out the page beside them.
if(NOT TARVO_WEB_LIBS OR NOT EXISTS ${TARVO_WEB_LIBS}/lib/libSDL2.a)
  message(FATAL_ERROR "TARVO_WEB_LIBS must name the folder scripts/web-deps.sh printed")
endif()
set(TARVO_WEB_DATA_DIR /data)
set(TARVO_WEB_SETTINGS_DIR /web)

# Exceptions are caught as on the desktop (the JSON reader throws on bad input); no threads.
add_compile_options(-fexceptions)
# This standard library keeps coroutines under std::experimental: web/include/coroutine.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_link_options(-fexceptions)

# The JSON library is header-only: its Debian headers, seen through a folder of their own so the
# rest of /usr/include stays out of the browser build.
set(json_root ${CMAKE_BINARY_DIR}/include-json)
file(MAKE_DIRECTORY ${json_root})
if(NOT EXISTS ${json_root}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${json_root}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${json_root})

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${TARVO_WEB_LIBS}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${TARVO_WEB_LIBS}/include)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${TARVO_WEB_LIBS}/include/SDL2 ${TARVO_WEB_LIBS}/include
  ${TARVO_WEB_LIBS}/include/freetype2)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${TARVO_WEB_LIBS}/lib/libSDL2_ttf.a ${TARVO_WEB_LIBS}/lib/libSDL2_mixer.a ${TARVO_WEB_LIBS}/lib/libSDL2_image.a
  ${TARVO_WEB_LIBS}/lib/libSDL2.a ${TARVO_WEB_LIBS}/lib/libfreetype.a ${TARVO_WEB_LIBS}/lib/libpng16.a
  ${TARVO_WEB_LIBS}/lib/libz.a)
# zlib on its own too: the screenshots' PNG writer (src/platform/PngWriter.cpp) uses it.
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB INTERFACE ${TARVO_WEB_LIBS}/include)
target_link_libraries(ZLIB::ZLIB INTERFACE ${TARVO_WEB_LIBS}/lib/libz.a)
add_library(Threads::Threads INTERFACE IMPORTED)
# HTTP goes through the browser's fetch.
set(TARVO_HTTP_LIBRARY "-sFETCH=1")

# The fonts the window draws with, at the paths it opens them by; the emoji font cut down to
# the emoji the game's texts and code name (TARVO_WEB_EMOJI_FONT, made by scripts/web.sh).
set(TARVO_WEB_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

function(tarvo_web_page target)
  # (SHELL: keeps CMake from merging the repeated option.)
  set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@${TARVO_WEB_DATA_DIR}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/web/settings.json@${TARVO_WEB_SETTINGS_DIR}/settings.json")
  foreach(font ${TARVO_WEB_FONTS})
    list(APPEND preload "SHELL:--preload-file ${font}@${font}")
  endforeach()
  if(TARVO_WEB_EMOJI_FONT)
    list(APPEND preload "SHELL:--preload-file ${TARVO_WEB_EMOJI_FONT}@/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")
  endif()
  target_link_options(${target} PRIVATE ${preload} -lidbfs.js -sFETCH=1 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_fflush,_tarvo_live_script,_tarvo_page_leaving,_tarvo_storage_failed
    -sEXPORTED_RUNTIME_METHODS=callMain,ccall,UTF8ToString,FS,IDBFS,allocateUTF8,addRunDependency,removeRunDependency
    # What SDL's Web Audio output calls (sound resumes at the page's first gesture).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/settings.json ${TARVO_WEB_EMOJI_FONT})
endfunction()
