# What `cmake --install` puts under the prefix, and the Debian package made from it
# (scripts/package). Everything goes under the prefix: the program in bin/, its modules in a
# folder of its own that it finds relative to itself, the tour, the manual pages, the bash
# completion, the desktop entry and its icon, and the documentation.

# The manual pages and the bash completion, written from the program's command table by a
# generator that links the same commands (tools/manual).
add_executable(lectern_make_manual tools/manual/make_manual.cpp)
target_link_libraries(lectern_make_manual PRIVATE lectern_app)
# The pages' date: the day of the build, or the day SOURCE_DATE_EPOCH gives for a build that
# must repeat exactly.
string(TIMESTAMP LECTERN_MANUAL_DATE "%Y-%m-%d" UTC)
set(LECTERN_MANUAL_DIR "${CMAKE_BINARY_DIR}/manual")
add_custom_command(
  OUTPUT "${LECTERN_MANUAL_DIR}/lectern.1" "${LECTERN_MANUAL_DIR}/lectern.bash"
  # Made afresh, so that the page of a command no longer in the table goes with it.
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${LECTERN_MANUAL_DIR}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${LECTERN_MANUAL_DIR}"
  COMMAND lectern_make_manual "${LECTERN_MANUAL_DIR}" "${PROJECT_VERSION}" "${LECTERN_MANUAL_DATE}"
  # Installed compressed, as Debian keeps manual pages; the plain pages stay for the tests.
  COMMAND sh -c "gzip -9nkf '${LECTERN_MANUAL_DIR}'/*.1"
  DEPENDS lectern_make_manual
  COMMENT "Writing the manual pages and the bash completion")
add_custom_target(lectern_manual ALL
  DEPENDS "${LECTERN_MANUAL_DIR}/lectern.1" "${LECTERN_MANUAL_DIR}/lectern.bash")

# The icon: the book and stars of the tour's cover (its first screen, 320 x 200), a part square
# on a 4:3 monitor (96 pixels by 80 rows, from the 112th and the 86th), as the program's own screenshot draws it.
add_executable(lectern_make_icon tools/desktop/make_icon.cpp)
target_link_libraries(lectern_make_icon PRIVATE lectern_tools)
set(LECTERN_ICON "${CMAKE_BINARY_DIR}/desktop/lectern.png")
add_custom_command(
  OUTPUT "${LECTERN_ICON}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/desktop"
  COMMAND lectern play "${CMAKE_BINARY_DIR}/tour" --frontend=headless
          "--keys=shot:${CMAKE_BINARY_DIR}/desktop/cover.png Ctrl+Q"
  COMMAND lectern_make_icon "${CMAKE_BINARY_DIR}/desktop/cover.png" 112 86 96 80 128
          "${LECTERN_ICON}"
  DEPENDS lectern lectern_make_icon "${CMAKE_BINARY_DIR}/tour/TOUR.MOM"
  COMMENT "Drawing the icon from the tour's cover")
add_custom_target(lectern_icon ALL DEPENDS "${LECTERN_ICON}")

# Debian keeps a changelog and a copyright file beside every package's documentation.
set(LECTERN_CHANGELOG "${CMAKE_BINARY_DIR}/packaging/changelog")
string(TIMESTAMP LECTERN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in "${LECTERN_CHANGELOG}" @ONLY)
add_custom_command(
  OUTPUT "${LECTERN_CHANGELOG}.gz"
  COMMAND gzip -9nkf "${LECTERN_CHANGELOG}"
  DEPENDS "${LECTERN_CHANGELOG}")
add_custom_target(lectern_changelog ALL DEPENDS "${LECTERN_CHANGELOG}.gz")

install(TARGETS lectern RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS lectern_window_module lectern_terminal_module lectern_graph_module
        LIBRARY DESTINATION "${LECTERN_INSTALL_MODULEDIR}")
install(DIRECTORY "${CMAKE_BINARY_DIR}/tour/" DESTINATION "${CMAKE_INSTALL_DATADIR}/lectern/tour")
install(DIRECTORY "${LECTERN_MANUAL_DIR}/" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
        FILES_MATCHING PATTERN "*.1.gz")
install(FILES "${LECTERN_MANUAL_DIR}/lectern.bash"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME lectern)
install(FILES packaging/lectern.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${LECTERN_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps")
install(FILES README.md packaging/copyright "${LECTERN_CHANGELOG}.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(DIRECTORY docs/ DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs")

# The Debian package: its dependencies found by dpkg-shlibdeps from what the program and its
# modules link (SDL2 through the window module, Graphviz's library through the graph module).
# CPack calls ldconfig after installing and removing, as for any library under /usr/lib; the
# modules need no cache, but the call is harmless and lintian only warns of it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lectern)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Lectern developers <lectern@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for lesson programs of an old MS-DOS lesson player")
# The summary above is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Lectern plays lesson programs made for an old MS-DOS lesson player (sets of
 record files for frames, texts, keys, counters, pictures and input fields)
 on an emulated PC text and CGA graphics screen: in a desktop window, or
 headless for scripts and tests. Its tools write lessons from text sources,
 take any lesson apart into such a source, and convert pictures and fonts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
