# The tutorial's picture is the game itself: the built program plays the opening of a game
# headless from a script, and its screenshot, shrunk to the size the tutorial's pages are
# laid out on, goes into the asset tree. A game that does not run fails the build here
# rather than leaving the tutorial with a stale or missing picture.
add_executable(scale_png tools/scale_png.cpp)
target_link_libraries(scale_png PRIVATE PkgConfig::SDL2)

# The pages point at the strip, a present button and the top of the HUD as they stand in
# a 720 x 1280 game shown at 0.64 of its size.
set(TUTORIAL_SHOT_WIDTH 461)
set(TUTORIAL_SHOT_HEIGHT 819)
set(TUTORIAL_SHOT_DIR ${CMAKE_BINARY_DIR}/tutorial-shot)
set(TUTORIAL_SHOT ${FROSTEL_ASSET_DIR}/tutorial_screen_shot.png)
set(TUTORIAL_SCRIPT ${CMAKE_SOURCE_DIR}/tools/tutorial_screenshot.script)
file(MAKE_DIRECTORY ${TUTORIAL_SHOT_DIR})
add_custom_command(
  OUTPUT ${TUTORIAL_SHOT}
  # A first launch: no saves from an earlier run change what the game shows.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TUTORIAL_SHOT_DIR}/data ${TUTORIAL_SHOT_DIR}/game.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TUTORIAL_SHOT_DIR}/data
  # Shot at the largest pixel set's window (three pixels a point), so that every set's
  # copy is made smaller from it, never larger.
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
          $<TARGET_FILE:frostel> --headless --assets ${FROSTEL_ASSET_DIR} --data-dir ${TUTORIAL_SHOT_DIR}/data/
          --seed 26 --lang en --now 2026-06-10T10:00:00 --scene game-quick --window 2160x3840
          --script ${TUTORIAL_SCRIPT}
  COMMAND $<TARGET_FILE:scale_png> ${TUTORIAL_SHOT_DIR}/game.png ${TUTORIAL_SHOT}
          ${TUTORIAL_SHOT_WIDTH} ${TUTORIAL_SHOT_HEIGHT}
  # The tutorial draws it at 1.3 times its size (CTutorialLayer::SCREENSHOT_SCALE).
  COMMAND ${CMAKE_SOURCE_DIR}/tools/tutorial_shot_sets.sh $<TARGET_FILE:scale_png> ${TUTORIAL_SHOT_DIR}/game.png
          ${FROSTEL_ASSET_DIR} ${TUTORIAL_SHOT_WIDTH} ${TUTORIAL_SHOT_HEIGHT} 1.3
  DEPENDS frostel scale_png ${TUTORIAL_SCRIPT} ${CMAKE_BINARY_DIR}/assets.stamp
          ${CMAKE_SOURCE_DIR}/tools/tutorial_shot_sets.sh
  WORKING_DIRECTORY ${TUTORIAL_SHOT_DIR}
  COMMENT "Playing the opening of a game for the tutorial's screenshot"
  VERBATIM)
add_custom_target(tutorial_screenshot ALL DEPENDS ${TUTORIAL_SHOT})
