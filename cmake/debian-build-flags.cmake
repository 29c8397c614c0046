# SPDX-License-Identifier: MIT
# On Debian, the Linux build takes the flags that Debian builds its own
# packages with, as dpkg-buildflags gives them, with every hardening
# feature on: fortified C library calls, stack protection, a read-only
# relocation table bound at start. They are read at configure time, from
# the source folder, so that the paths of the sources in the program are
# written from there.
#
# Left alone: the Windows build, the sanitizers' build (which instruments
# what the hardening would), and the Debug configuration, which optimises
# nothing for the fortified calls to work with. Optimisation and debugging
# information are the build type's: dpkg-buildflags' -O2 and -g are those
# of RelWithDebInfo, the build type the package is made of.
if(WIN32 OR KTW305_SANITIZE)
    return()
endif()
find_program(KTW305_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KTW305_DPKG_BUILDFLAGS)
    message(STATUS "No dpkg-buildflags: built without Debian's build flags")
    return()
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KTW305_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(KTW305_DEBIAN_${kind} UNIX_COMMAND "${flags}")
endforeach()
list(REMOVE_ITEM KTW305_DEBIAN_CXXFLAGS -O2 -g)
message(STATUS "Debian's build flags: ${KTW305_DEBIAN_CPPFLAGS} ${KTW305_DEBIAN_CXXFLAGS} ${KTW305_DEBIAN_LDFLAGS}")
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${KTW305_DEBIAN_CPPFLAGS};${KTW305_DEBIAN_CXXFLAGS}>")
add_link_options("$<$<NOT:$<CONFIG:Debug>>:${KTW305_DEBIAN_LDFLAGS}>")
