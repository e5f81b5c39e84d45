# Installing Tarvo (cmake --install, and the Debian package scripts/package.sh
# makes with CPack): the programs in bin; the files they only read in
# share/tarvo, where an installed program finds them from its own folder
# (dataFilePath, src/format/user_files.h); and what the desktop wants: the
# desktop entry, the icons, the project file type, the metainfo and the man pages;
# and the copyright file and changelog in share/doc/tarvo.
# `cmake --install` installs what the build made; it builds nothing itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(resources ${PROJECT_SOURCE_DIR}/resources)
set(made ${PROJECT_BINARY_DIR}/desktop)

install(TARGETS tarvo tarvo-code RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules tarvo loads when it first needs them (gui/modules/module_loader.h).
install(TARGETS tarvo-motion tarvo-sound LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tarvo)
install(FILES ${resources}/Tarvo.hlp ${resources}/tarvo.wav ${resources}/tarvo-player.js
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvo)

install(FILES ${resources}/desktop/tarvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${resources}/desktop/tarvo-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME tarvo.xml)
configure_file(${resources}/desktop/io.github.tarvo.Tarvo.metainfo.xml.in
               ${made}/io.github.tarvo.Tarvo.metainfo.xml @ONLY)
install(FILES ${made}/io.github.tarvo.Tarvo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons: the drawings as they are, and the sizes the build rendered from
# them (src/artwork/CMakeLists.txt) in the same theme folders.
install(FILES ${resources}/icons/tarvo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${resources}/icons/application-x-tarvo-project.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Compressed as Debian wants them: gzip -9, without name or time stamp, so the
# same text always gives the same bytes.
function(tarvo_gzip file)
  execute_process(COMMAND gzip -9 -n -c ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

foreach(page tarvo.1 tarvo-code.1)
  configure_file(${resources}/man/${page}.in ${made}/${page} @ONLY)
  tarvo_gzip(${made}/${page})
  install(FILES ${made}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The copyright file and the changelog, where Debian looks for a package's.
set(TARVO_MAINTAINER "The Tarvo developers <tarvo@users.noreply.github.com>"
    CACHE STRING "Who makes the package: a name and an address")
# The changelog's date: the release date (RFC 5322, as Debian writes it).
execute_process(COMMAND date -u -R -d "${TARVO_RELEASE_DATE} 00:00:00"
                OUTPUT_VARIABLE TARVO_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${resources}/debian/copyright.in ${made}/copyright @ONLY)
configure_file(${resources}/debian/changelog.in ${made}/changelog @ONLY)
tarvo_gzip(${made}/changelog)
install(FILES ${made}/copyright ${made}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvo)

# The Debian package (cpack -G DEB; scripts/package.sh). Its dependencies are
# the libraries the programs link (found by dpkg-shlibdeps) and Qt's platform
# plugins, which the windows load at run time.
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "The Tarvo developers")
set(CPACK_PACKAGE_CONTACT "${TARVO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writes the HTML for animated text effects on a web page")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tarvo writes the HTML that puts one of twelve animated text effects on a"
  "web page: pick an effect, type the text, set font, colours, size and the"
  "effect's numbers, and Tarvo builds the APPLET tag, copies it to the"
  "clipboard, previews it in a browser and saves projects to .tvp files."
  "Its own browser player plays the effects in current browsers."
  "tarvo-code writes the same code from the command line.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian wants them, whatever the umask of the one who packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TARVO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
