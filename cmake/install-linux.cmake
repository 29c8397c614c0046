# SPDX-License-Identifier: MIT
# Installed as desktop programs are: the program, its desktop entry and its
# icons in the hicolor theme. `cpack` makes a Debian package of it.
include(GNUInstallDirs)
install(TARGETS KTW305 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
if(UNIX AND NOT APPLE)
    install(FILES resources/linux/ktw305.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size IN LISTS KTW305_ICON_SIZES)
        install(FILES resources/icons/hicolor/${size}x${size}/apps/ktw305.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES resources/icons/ktw305.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# The licence, where Debian keeps each package's.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ktw305 RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by no library scan: the platform plugins that open the window, on
# X (qt6-qpa-plugins) and on Wayland (qt6-wayland).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
