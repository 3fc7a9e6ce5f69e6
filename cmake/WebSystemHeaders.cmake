# The web build's view of Debian's header-only libraries: a folder holding only links to
# rapidjson/ and stb/, since /usr/include itself would mix the desktop's C library headers
# into the browser's.
set(FROSTEL_WEB_SYSTEM_INCLUDE ${CMAKE_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${FROSTEL_WEB_SYSTEM_INCLUDE})
foreach(library rapidjson stb)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "the web build needs /usr/include/${library} (scripts/setup web installs it)")
  endif()
  file(CREATE_LINK /usr/include/${library} ${FROSTEL_WEB_SYSTEM_INCLUDE}/${library} SYMBOLIC)
endforeach()
set(RAPIDJSON_INCLUDE ${FROSTEL_WEB_SYSTEM_INCLUDE})
