# What `cmake --install` puts on the system: the program, its menu entry and icon, its AppStream
# description, its man page, and the copyright and change notes that a Debian package carries.
# `make uninstall` (the `uninstall` target) removes what the last install from this build folder
# put there, as install_manifest.txt lists it.
include(GNUInstallDirs)

# One name for the menu entry, its icon and the AppStream description, so that desktops and
# software centres match them up.
set(PENDREL_APP_ID com.corvamet.Pendrel)
# The date of this version, for the man page, the AppStream release and the package's changelog.
set(PENDREL_RELEASE_DATE 2026-12-16)
set(PENDREL_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 00:00:00 +0000")
set(PENDREL_MAINTAINER "Corvamet <pendrel@corvamet.com>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")

# Where the project's files are published: the AppStream screenshots are the README's pictures,
# found under this address by their path in the repository.
set(PENDREL_SOURCE_URL "https://www.corvamet.com/pendrel" CACHE STRING
    "Web address of the published source tree (for the AppStream screenshots)")

set(DIST_SOURCE ${CMAKE_SOURCE_DIR}/dist)
set(DIST_BINARY ${CMAKE_BINARY_DIR}/dist)
configure_file(${DIST_SOURCE}/${PENDREL_APP_ID}.metainfo.xml.in
               ${DIST_BINARY}/${PENDREL_APP_ID}.metainfo.xml @ONLY)
configure_file(${DIST_SOURCE}/pendrel.1.in ${DIST_BINARY}/pendrel.1 @ONLY)
configure_file(${DIST_SOURCE}/changelog.in ${DIST_BINARY}/changelog @ONLY)

# Man pages and changelogs are installed compressed. -n keeps the file's name and time out of the
# archive, so the same text always gives the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(
  OUTPUT ${DIST_BINARY}/pendrel.1.gz ${DIST_BINARY}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -n -9 -f -k pendrel.1 changelog
  DEPENDS ${DIST_BINARY}/pendrel.1 ${DIST_BINARY}/changelog
  WORKING_DIRECTORY ${DIST_BINARY}
  COMMENT "Compressing the man page and the changelog"
  VERBATIM)
add_custom_target(pendrel_dist DEPENDS ${DIST_BINARY}/pendrel.1.gz ${DIST_BINARY}/changelog.gz)
# Building the program builds what is installed with it, so installing after
# `cmake --build build --target pendrel` finds every file.
add_dependencies(pendrel pendrel_dist)

install(TARGETS pendrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package) also drops the compiler's version notes, as Debian's own
# packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pendrel\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${DIST_SOURCE}/${PENDREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/pendrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PENDREL_APP_ID}.svg)
install(FILES ${DIST_BINARY}/${PENDREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DIST_BINARY}/pendrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DIST_SOURCE}/copyright ${DIST_BINARY}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pendrel)
# The Debian package (built for /usr) tells lintian which of its remarks are the program's intent.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  install(FILES ${DIST_SOURCE}/pendrel.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pendrel)
endif()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
  VERBATIM)
