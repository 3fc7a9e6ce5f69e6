# Builds the asset tree the game reads (build/assets): JSON data copied as it is, SVG art
# rasterised, sounds synthesised, fonts copied from the system's font packages; then the
# images drawn together are packed into atlases (tools/atlases.txt). The art is drawn again
# for each pixel set a window may load (tools/art_scales.txt), into art-sets/, and the sets'
# atlases and images go to assets/scaled/.
set(FROSTEL_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(FROSTEL_ART_SETS ${CMAKE_BINARY_DIR}/art-sets)
file(GLOB_RECURSE ASSET_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/data/*.json
  ${CMAKE_SOURCE_DIR}/assets/art/*.svg
  ${CMAKE_SOURCE_DIR}/assets/sound/*)
file(GLOB ASSET_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.sh)
add_executable(pack_atlas tools/pack_atlas.cpp)
target_link_libraries(pack_atlas PRIVATE PkgConfig::SDL2)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/assets.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/tools/build_assets.sh ${CMAKE_SOURCE_DIR} ${FROSTEL_ASSET_DIR} ${FROSTEL_ART_SETS}
  COMMAND $<TARGET_FILE:pack_atlas> ${FROSTEL_ASSET_DIR} ${FROSTEL_ART_SETS} ${CMAKE_SOURCE_DIR}/tools/atlases.txt
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/assets.stamp
  DEPENDS ${ASSET_INPUTS} ${ASSET_TOOLS} pack_atlas ${CMAKE_SOURCE_DIR}/tools/atlases.txt
          ${CMAKE_SOURCE_DIR}/tools/art_scales.txt
  COMMENT "Building the asset tree"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${CMAKE_BINARY_DIR}/assets.stamp)
add_dependencies(frostel assets)
