# The Debian package of what `cmake --install` installs: both programs, BITBTN.DLL, the tables,
# the manual pages, the shell completions, the desktop entry, the icon and the metainfo.
#   cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build-deb -j 4 && (cd build-deb && cpack -G DEB)
# The dependencies are what dpkg-shlibdeps finds the programs linked with (Qt 6 Widgets, the C++
# library); the programs are stripped as they are installed (VELLICOR_INSTALL_STRIP).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellicor)
set(CPACK_PACKAGE_VENDOR "Vellicor developers")
set(CPACK_PACKAGE_CONTACT "Vellicor developers <vellicor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "non-player characters for the 1st edition tabletop game")
# Lines of at most 79 characters, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Vellicor is a game master's aid: pick a race, a combination of classes
and a level position, and it rolls the rest of a non-player character
(abilities, hit points, saving throws, spells, equipment, magic items, a
name and an appearance) into a Rich Text Format document, as plain text,
or as data (JSON, Markdown, CSV). The package holds the desktop program
vellicor, the command-line tool vellicor-cli and the table files they read.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": that section is for the games themselves, installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Installed files are root's, whoever builds the package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "cpack -G DEB wants a build configured with -DCMAKE_INSTALL_PREFIX=/usr "
                 "(this one installs into ${CMAKE_INSTALL_PREFIX})")
endif()
include(CPack)
