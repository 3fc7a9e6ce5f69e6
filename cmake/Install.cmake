# Installing (`cmake --install`, `make install PREFIX=...`) and the Debian package
# (`cpack -G DEB`): the program, its asset tree, a desktop entry, icons and the AppStream
# metadata, each where desktops and software centres look for them.
include(GNUInstallDirs)
set(FROSTEL_APP_ID org.frostel.Frostel)
# The version the game itself reports (GetMyVersion).
set(FROSTEL_VERSION 1.104)
set(FROSTEL_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/frostel/assets)

# The installed program finds its assets from its own folder, so the tree goes with it
# wherever the prefix is put (a package, a home folder, a moved copy).
file(RELATIVE_PATH FROSTEL_INSTALLED_ASSETS ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/frostel/assets)
set_property(SOURCE src/app/Program.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS FROSTEL_INSTALLED_ASSETS="${FROSTEL_INSTALLED_ASSETS}")

# The icon at the sizes desktops ask for, drawn from the game's own art.
set(FROSTEL_ICON_SIZES 48 64 128 256 512)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs "")
foreach(size ${FROSTEL_ICON_SIZES})
  list(APPEND icon_pngs ${icon_dir}/${size}/${FROSTEL_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_dir}/${FROSTEL_APP_ID}.svg ${icon_pngs}
  COMMAND ${CMAKE_COMMAND} -DFACE=${CMAKE_SOURCE_DIR}/assets/art/frostel_face_1.svg
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/dist/icon.svg.in -DOUT_SVG=${icon_dir}/${FROSTEL_APP_ID}.svg
          -DOUT_DIR=${icon_dir} -DNAME=${FROSTEL_APP_ID} "-DSIZES=${FROSTEL_ICON_SIZES}"
          -P ${CMAKE_SOURCE_DIR}/cmake/MakeIcon.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/frostel_face_1.svg ${CMAKE_SOURCE_DIR}/dist/icon.svg.in
          ${CMAKE_SOURCE_DIR}/cmake/MakeIcon.cmake
  COMMENT "Drawing the program's icon"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${icon_pngs})

install(TARGETS frostel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The whole built tree, the tutorial's screenshot and the fonts' licences with it.
install(DIRECTORY ${FROSTEL_ASSET_DIR}/ DESTINATION ${FROSTEL_INSTALL_ASSETS})
install(FILES assets/CREDITS.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/frostel)
install(FILES dist/${FROSTEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${FROSTEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${FROSTEL_ICON_SIZES})
  install(FILES ${icon_dir}/${size}/${FROSTEL_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_dir}/${FROSTEL_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(FROSTEL_PACKAGE_MAINTAINER "The Frostel developers" CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME frostel)
set(CPACK_PACKAGE_VERSION ${FROSTEL_VERSION})
set(CPACK_PACKAGE_VENDOR "The Frostel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Christmas arcade game: hand every house the present it asks for")
set(CPACK_PACKAGE_DESCRIPTION "A reindeer stands before a street of houses; each house asks for a kind of
present, and you tap the matching present button before the shrinking timer
runs out. Combos, levels, santa coins, costumes, items, free gifts and a local
ranking, in Korean, English and Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FROSTEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The SDL libraries and the C++ runtime, as dpkg-shlibdeps reads them off the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
