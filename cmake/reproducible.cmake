# SPDX-License-Identifier: MIT
# The same source gives the same bytes, wherever and whenever it is built:
# the packages (the .deb, the ZIP, the MSI) and what they hold. Two things
# would otherwise differ from one build to the next.
#
# The time. Every step that writes one writes KTW305_SOURCE_DATE_EPOCH,
# the date of the newest release in CHANGELOG.md (as Debian takes its
# packages' time from their changelog), so that a source tree without its
# history builds the same: rcc, as the resource tree's file times; strip,
# into the header of each Windows program and DLL it strips (the time and
# the checksum); CPack, as the time of every entry of its archives. Each
# reads it from SOURCE_DATE_EPOCH in its environment, which is set here for
# the resource compiler's commands and for whatever installs or packages.
#
# The folders. Neither the source folder nor the build folder enters a
# file: the compiler writes them into the debugging information (which the
# build ID of the Linux program is a digest of) and into __FILE__ as "."
# and "build".

# The newest release's heading, "## [1.2.3] - YYYY-MM-DD", whose form
# changelog.cmake checks.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_headings REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - ")
list(GET release_headings 0 newest_release)
string(REGEX REPLACE ".* - " "" newest_release_date "${newest_release}")
execute_process(COMMAND date -u -d "${newest_release_date} 00:00:00" +%s
                OUTPUT_VARIABLE KTW305_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# rcc runs as a custom command (qt_add_resources); the Makefile and Ninja
# generators start those through this launcher.
set_property(DIRECTORY PROPERTY RULE_LAUNCH_CUSTOM
             "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KTW305_SOURCE_DATE_EPOCH}")
# Installing runs in one process, which CPack's own is: set here, before
# any file is installed, it reaches the strip commands of the install and
# CPack's archives after it.
install(CODE "set(ENV{SOURCE_DATE_EPOCH} ${KTW305_SOURCE_DATE_EPOCH})")

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # The build folder after the source folder, so that it wins when it is
    # inside it.
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
