# ALSA's library prints every step of a failed open to stderr; the engine takes those
# messages into its own log instead (one line when there is no sound device). SDL loads
# ALSA at run time, so the engine links it itself to reach its error handler.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
  target_link_libraries(frostel_engine PRIVATE PkgConfig::ALSA)
  set_property(SOURCE src/engine/backend/SdlAudio.cpp APPEND PROPERTY COMPILE_DEFINITIONS FROSTEL_HAVE_ALSA=1)
endif()
