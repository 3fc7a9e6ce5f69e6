# The web build: the engine's back end for a browser (src/engine/backend/web: WebGL, the
# browser's OpenAL, stb's image, font and Vorbis decoders, html5 events) in place of the SDL
# one, every other layer as it is, and the page's module: frostel.js + frostel.wasm. The
# page, its start-up script and the packed assets are put beside it by scripts/web_build.sh.
get_target_property(engine_sources frostel_engine SOURCES)
set(kept "")
foreach(file ${engine_sources})
  get_filename_component(name ${file} NAME_WE)
  if(name MATCHES "^(Sdl|Headless$|Window$|System$|PngRows$)")
    continue()
  endif()
  list(APPEND kept ${file})
endforeach()
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/backend/web/*.cpp)
set_target_properties(frostel_engine PROPERTIES SOURCES "${kept};${web_sources}")
target_include_directories(frostel_engine SYSTEM PRIVATE ${FROSTEL_WEB_SYSTEM_INCLUDE})
# stb's decoders are compiled here, warnings and all; they are not ours to change.
set_source_files_properties(${web_sources} PROPERTIES COMPILE_OPTIONS "-Wno-unused-function;-Wno-missing-field-initializers;-Wno-sign-compare")

add_executable(frostel src/app/web/main.cpp)
target_link_libraries(frostel PRIVATE frostel_app)
set_target_properties(frostel PROPERTIES SUFFIX ".js")
target_link_options(frostel PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_frostel_pointer,_frostel_wheel,_frostel_dump,_frostel_frame_costs,_frostel_text_commit,_frostel_text_compose,_frostel_text_backspace
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency,UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sMAX_WEBGL_VERSION=1
  -lGL -lopenal -lidbfs.js
  --pre-js ${CMAKE_SOURCE_DIR}/web/frostel.pre.js)
set_property(TARGET frostel APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/frostel.pre.js)
