# SPDX-License-Identifier: MIT
# Installed as desktop programs are: the program, its desktop entry, its
# icons in the hicolor theme, its AppStream metadata and its manual page,
# with the copyright file and the changelog where Debian keeps each
# package's. `cpack` makes a Debian package of it.
include(GNUInstallDirs)
include(cmake/changelog.cmake)
include(cmake/debian-copyright.cmake)

set(CPACK_PACKAGE_HOMEPAGE_URL "https://${KTW305_PUBLISHER}/")
# The package's extended description, from the paragraphs of the top
# CMakeLists.txt; its summary is the project's DESCRIPTION.
list(JOIN KTW305_DESCRIPTION "\n\n" CPACK_PACKAGE_DESCRIPTION)

# What the packages carry besides the program is made here, at configure
# time, in linux/ of the build folder, and made again when its sources
# change.
set(linux ${PROJECT_BINARY_DIR}/linux)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE)
find_program(KTW305_GZIP gzip REQUIRED)
# Compressed as Debian's tools compress, to the most and without the name
# and time of the file, so that the same text makes the same bytes.
function(ktw305_gzip file)
    execute_process(COMMAND ${KTW305_GZIP} -9n -c ${file} OUTPUT_FILE ${file}.gz COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The changelog, whose newest release is this version.
ktw305_convert_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ktw305 "${CPACK_PACKAGE_CONTACT}"
                         debian_changelog KTW305_APPSTREAM_RELEASES newest_release release_dates)
list(GET release_dates 0 KTW305_RELEASE_DATE)
if(NOT newest_release STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md: the newest release is ${newest_release}, the project's version "
                        "${PROJECT_VERSION}; write what ${PROJECT_VERSION} changes there")
endif()
file(WRITE ${linux}/changelog "${debian_changelog}")
ktw305_gzip(${linux}/changelog)

# Copyright from the year of the first release to that of the newest.
list(GET release_dates -1 first_release_date)
string(SUBSTRING "${first_release_date}" 0 4 years)
string(SUBSTRING "${KTW305_RELEASE_DATE}" 0 4 newest_year)
if(NOT newest_year STREQUAL years)
    string(APPEND years "-${newest_year}")
endif()
ktw305_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE "${CPACK_PACKAGE_CONTACT}" ${years} copyright)
file(WRITE ${linux}/copyright "${copyright}")

# The manual page, whose DESCRIPTION opens with the description's
# paragraphs, in roff: a backslash written as roff's \e, a line that starts
# with a control character (. or ') kept as text, and a number not parted
# from the unit after it.
set(KTW305_MAN_DESCRIPTION "")
foreach(paragraph IN LISTS KTW305_DESCRIPTION)
    string(REPLACE "\\" "\\e" paragraph "${paragraph}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" paragraph "${paragraph}")
    string(REGEX REPLACE "([0-9]) " "\\1\\\\ " paragraph "${paragraph}")
    string(APPEND KTW305_MAN_DESCRIPTION "${paragraph}\n.PP\n")
endforeach()
configure_file(resources/linux/KTW305.1.in ${linux}/KTW305.1 @ONLY)
ktw305_gzip(${linux}/KTW305.1)

# The desktop entry, whose Comment is the summary.
configure_file(resources/linux/ktw305.desktop.in ${linux}/ktw305.desktop @ONLY)

# The AppStream metadata, named by its component id, the publisher's domain
# reversed: org.example.ktw305 for example.org.
string(REPLACE "." ";" domain "${KTW305_PUBLISHER}")
list(REVERSE domain)
list(JOIN domain "." developer_id)
set(KTW305_APPSTREAM_ID ${developer_id}.ktw305)
ktw305_xml_text("${PROJECT_DESCRIPTION}" KTW305_APPSTREAM_SUMMARY)
set(KTW305_APPSTREAM_DESCRIPTION "")
foreach(paragraph IN LISTS KTW305_DESCRIPTION)
    ktw305_xml_text("${paragraph}" paragraph)
    string(REPLACE "\n" "\n       " paragraph "${paragraph}")
    string(APPEND KTW305_APPSTREAM_DESCRIPTION "    <p>${paragraph}</p>\n")
endforeach()
# AppStream 0.16, Debian 12's, knows the developer by developer_name alone;
# 1.0 takes the developer element instead and calls developer_name
# deprecated. Each package has the form of the Debian it is made on.
cmake_host_system_information(RESULT distribution QUERY DISTRIB_ID DISTRIB_VERSION_ID)
string(REGEX REPLACE " *<[^>]*> *$" "" developer_name "${CPACK_PACKAGE_CONTACT}")
ktw305_xml_text("${developer_name}" developer_name)
if(distribution STREQUAL "debian;12")
    set(KTW305_APPSTREAM_DEVELOPER "  <developer_name>${developer_name}</developer_name>\n")
else()
    set(KTW305_APPSTREAM_DEVELOPER "  <developer id=\"${developer_id}\">\n    <name>${developer_name}</name>\n  </developer>\n")
endif()
set(KTW305_METAINFO ${linux}/${KTW305_APPSTREAM_ID}.metainfo.xml)
configure_file(resources/linux/ktw305.metainfo.xml.in ${KTW305_METAINFO} @ONLY)

install(TARGETS KTW305 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
# Stripped, as `cpack` does, also of the compilers' names and versions in
# its .comment section, as Debian strips its packages' programs: by
# strip-comment.cmake, from the values set here just before it.
install(CODE "
    set(KTW305_OBJCOPY [[${CMAKE_OBJCOPY}]])
    set(KTW305_INSTALLED_PROGRAM [[${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:KTW305>]])")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/strip-comment.cmake)
install(FILES ${linux}/ktw305.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS KTW305_ICON_SIZES)
    install(FILES resources/icons/hicolor/${size}x${size}/apps/ktw305.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES resources/icons/ktw305.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${KTW305_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${linux}/KTW305.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${linux}/copyright ${linux}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ktw305)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by no library scan: the platform plugins that open the window, on
# X (qt6-qpa-plugins) and on Wayland (qt6-wayland).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
