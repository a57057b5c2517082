# Moraven on a desktop: the program, its menu entry, its icons and its AppStream
# metadata installed under one reverse-DNS id, and a Debian package of them.

set(MORAVEN_VERSION 1.0.0)
set(MORAVEN_RELEASE_DATE 2026-12-16)
set(MORAVEN_APP_ID org.moraven.moraven
    CACHE STRING "Reverse-DNS id of the desktop entry, the icons and the metadata")
set(MORAVEN_SCREENSHOTS_URL https://moraven.org/screenshots
    CACHE STRING "Where the metadata's screenshots (data/screenshots/, made by scripts/screenshots.sh) are published")
set(MORAVEN_ICON_SIZES 16 22 24 32 48 64 128 256)

# The code that answers --version and names the desktop entry.
target_compile_definitions(moraven_windows PRIVATE
  MORAVEN_VERSION="${MORAVEN_VERSION}" MORAVEN_APP_ID="${MORAVEN_APP_ID}")

include(GNUInstallDirs)
set(MORAVEN_DATA_OUT ${CMAKE_CURRENT_BINARY_DIR}/data)
configure_file(data/moraven.desktop.in ${MORAVEN_DATA_OUT}/${MORAVEN_APP_ID}.desktop @ONLY)
configure_file(data/moraven.metainfo.xml.in ${MORAVEN_DATA_OUT}/${MORAVEN_APP_ID}.metainfo.xml @ONLY)

install(TARGETS moraven RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MORAVEN_DATA_OUT}/${MORAVEN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MORAVEN_DATA_OUT}/${MORAVEN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS MORAVEN_ICON_SIZES)
  install(FILES data/icons/moraven-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${MORAVEN_APP_ID}.png)
endforeach()
install(FILES data/icons/moraven.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${MORAVEN_APP_ID}.svg)

# cpack -G DEB. The libraries come from dpkg-shlibdeps; the rest of what the
# program needs at run time is named here: the fonts its fixed layout is
# measured in, and Qt's Russian texts for the boxes' buttons.
set(CPACK_PACKAGE_NAME moraven)
set(CPACK_PACKAGE_VERSION ${MORAVEN_VERSION})
set(CPACK_PACKAGE_VENDOR "Moraven")
set(CPACK_PACKAGE_CONTACT "Moraven developers <moraven@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number game frames for a video clip by a name pattern")
set(CPACK_PACKAGE_DESCRIPTION
  "Moraven renames or copies a list of frame files captured from games into\n\
numbered names built from a pattern (shot#### from 1 gives shot0001, ...),\n\
and turns a time at a frame rate into a frame number. A rename never\n\
replaces a file and a copy never leaves a half-written one.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)

# The installed tree is checked by the test run (tests/desktop/).
add_executable(installed_icons tests/desktop/installed_icons.cpp)
target_link_libraries(installed_icons PRIVATE Qt6::Gui)
add_test(NAME installed_tree
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/desktop/installed_tree.sh
          ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/installed-tree ${MORAVEN_APP_ID}
          $<TARGET_FILE:installed_icons> ${MORAVEN_ICON_SIZES})
set_tests_properties(installed_tree PROPERTIES TIMEOUT 300)

# The install for one user (scripts/install-user.sh), by an ordinary user in
# a fresh home: the menu entry and "Open with" find it and start it, and
# --uninstall takes it away.
add_test(NAME user_install
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/desktop/user_install.sh ${CMAKE_BINARY_DIR} ${MORAVEN_APP_ID})
set_tests_properties(user_install PROPERTIES TIMEOUT 300)

# The Debian package, installed on this machine, started from its menu entry
# with files and removed again (scripts/package.sh --check: root or sudo).
# Users get the Release build (build-release/), so only that one is packaged.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT MORAVEN_SANITIZE)
  add_test(NAME package_installs_and_removes
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/package.sh --check ${CMAKE_BINARY_DIR}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(package_installs_and_removes PROPERTIES TIMEOUT 600 RUN_SERIAL ON)
endif()
