# The Debian package: `make deb` (or `cpack -G DEB` in the build folder) makes
# quorlin_<version>_<arch>.deb of everything that `cmake --install` installs, in one package.
#
# To add to the package, install it with an ordinary install() rule anywhere in the tree; it
# lands in the package as it lands in a prefix. A part that needs other Debian packages at run
# time names them (the libraries its programs link are found by dpkg-shlibdeps):
#
#   set_property(GLOBAL APPEND PROPERTY QUORLIN_DEB_DEPENDS "python3-numpy")

include(GNUInstallDirs)

set(QUORLIN_MAINTAINER "Quorlin maintainers <maintainers@quorlin.example.org>" CACHE STRING
    "Maintainer of the Debian package: name <address>")

# The changelog's date of this release, in the form Debian changelogs use.
execute_process(COMMAND env LC_ALL=C date -u -R -d "${QUORLIN_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE QUORLIN_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# Documentation every Debian package carries, installed with the rest: the copyright notice and
# the changelog, compressed as Debian wants.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND sh -c "gzip -9n -c changelog > changelog.gz"
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorlin)

# The viewer draws GB 2312 labels with this font, and both programs need Qt's platform plugins
# (xcb for the window, offscreen for tcstool), which no library dependency brings.
set(deb_depends fonts-wqy-zenhei qt6-qpa-plugins)
get_property(more_depends GLOBAL PROPERTY QUORLIN_DEB_DEPENDS)
list(APPEND deb_depends ${more_depends})
list(REMOVE_DUPLICATES deb_depends)
list(JOIN deb_depends ", " deb_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUORLIN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for TCS files of handwritten touching character strings")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorlin shows the samples of TCS files, collections of off-line handwritten
touching character strings with their ground truth: each sample's 8-bit gray
image, its black-and-white copy, its GB 2312 label and its ground-truth line
segments, five samples to a page. It pages fast through large files, prints a
page and reads damaged files as far as they are sound.

The package also holds tcstool, which prints, draws and exports the samples of
TCS files from the command line, and the file type and thumbnailer that let
file managers open TCS files with Quorlin and show their first page.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${deb_depends}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
