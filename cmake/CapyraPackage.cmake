# The Debian package, made by CPack from the install rules (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME capyra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tindrel)
set(CPACK_PACKAGE_CONTACT "Tindrel <capyra@tindrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen capture by drawing around what to keep")
set(CPACK_PACKAGE_DESCRIPTION "Capyra waits in the notification area of an X11 desktop. Print Screen
freezes the screen under a tinted overlay: draw a lasso or a rectangle
around what to keep, mark it up with ink, look at pixels through a
magnifier, and save the capture, mail it, print it or copy it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CAPYRA_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tindrel <capyra@tindrel.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://capyra.org/)
# The libraries come from the binary; the fonts that stand in for the faces the program
# asks for, and xdg-utils for e-mail, are run-time needs no library link shows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2, fonts-open-sans, fonts-wqy-microhei, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
