# The Debian package: `cpack -G DEB` (the `package` target; `make package` at the top level builds
# it in a folder of its own with Debian's hardening flags) writes pendrel_<version>_<arch>.deb from
# the install rules, with the dependencies that dpkg-shlibdeps finds in the program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pendrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Corvamet)
set(CPACK_PACKAGE_CONTACT ${PENDREL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop clock that stays on top")
# The summary above is the first line of the description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pendrel shows the time in a small borderless window that can stay above
all other windows and be made semi-transparent: as a line of text in a
font and colours of your choice, or as an analog dial in three sizes with
ten built-in faces or a picture of your own. The date shows when the
pointer rests on the clock.
.
It has one alarm with ten built-in sounds or a sound file, date and time
formats of your own, and keeps its settings in one file.")

# The package depends on this system's Qt and C library (dpkg-shlibdeps): one built on Debian 13
# needs its Qt 6.8 and does not install on Debian 12. So its version, and with it the file name,
# names the release it was built on: 1.0~deb12, 1.0~deb13 (a later release's sorts higher).
set(PENDREL_DEB_VERSION ${PROJECT_VERSION})
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release os_id REGEX "^ID=")
  file(STRINGS /etc/os-release os_version REGEX "^VERSION_ID=")
  string(REGEX REPLACE "^VERSION_ID=\"?([0-9]+).*" "\\1" os_version "${os_version}")
  if(os_id STREQUAL "ID=debian" AND os_version MATCHES "^[0-9]+$")
    set(PENDREL_DEB_VERSION "${PROJECT_VERSION}~deb${os_version}")
  endif()
endif()
set(PENDREL_DEB_VERSION ${PENDREL_DEB_VERSION} CACHE INTERNAL "The Debian package's version")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PENDREL_DEB_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PENDREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.corvamet.com/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound libraries are loaded when the first sound plays, so dpkg-shlibdeps cannot see them in
# the program; CPack adds the libraries it finds to this. ALSA's library is libasound2t64 from
# Debian 13 on.
# fonts-dejavu-core: the splash and About are drawn in DejaVu Sans where no narrow face is installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsndfile1, libpulse0, libasound2t64 | libasound2, fonts-dejavu-core")
# Qt reads TIFF and WebP clock faces through these plugins; everything else works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-image-formats-plugins)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "__pycache__")
include(CPack)
