# Install rules and the Debian package. The executable goes to <prefix>/games, the assets to
# <prefix>/share/velmora (where the executable looks first: ../share/velmora), with a desktop
# entry, the icon at the usual sizes, the AppStream metainfo and the copyright file. Nothing of
# the player's own data folder is ever installed, changed or removed.
include(GNUInstallDirs)

# What the package says the game is; the manual page says it too.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "satirical idle clicker game about an official and the budget")
set(CPACK_PACKAGE_DESCRIPTION "You are an official: tap to steal from the budget, invest in state projects
that pay kickbacks every second (also while the game is closed), and keep
inflation and corruption in check. Texts in English and Russian.")
# The menu starts the game by its full path: /usr/games is not on every session's PATH.
set(VELMORA_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/games/velmora")
configure_file(${CMAKE_SOURCE_DIR}/packaging/velmora.desktop.in
  ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml @ONLY)

install(TARGETS velmora RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora
  PATTERN src EXCLUDE
  PATTERN README.md EXCLUDE)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/velmora-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velmora.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

# The changelog (Debian's format; its newest entry is this version) and the manual page made from
# --help, both compressed as Debian wants them (gzip -9, no name or time inside).
set(VELMORA_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
set(VELMORA_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/velmora.6.gz)
add_custom_command(OUTPUT ${VELMORA_CHANGELOG}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${VELMORA_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
string(REPLACE "\n" " " VELMORA_MAN_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
add_custom_command(OUTPUT ${VELMORA_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:velmora> -DVERSION=${PROJECT_VERSION} -DOUT=${VELMORA_MAN_PAGE}
    "-DSUMMARY=${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" "-DDESCRIPTION=${VELMORA_MAN_DESCRIPTION}"
    -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
  DEPENDS velmora ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
add_custom_target(velmora_docs ALL DEPENDS ${VELMORA_CHANGELOG} ${VELMORA_MAN_PAGE})
install(FILES ${VELMORA_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)
install(FILES ${VELMORA_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers <support@velmora.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links, found by dpkg-shlibdeps, plus the font it draws its texts with and
# libcurl, which the game opens itself on its first download (dpkg-shlibdeps cannot see that; 7.85
# is the first to take the protocol lists the client restricts downloads with), and the system's
# certificate authorities, without which no https download verifies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4 (>= 7.85.0), ca-certificates")
set(CPACK_STRIP_FILES ON)
include(CPack)
