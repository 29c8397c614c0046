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
#
# Any other build on Debian (and its kin) stops here when dpkg-buildflags,
# of dpkg-dev, cannot be run: what it would make is a package that lintian
# finds unhardened. Elsewhere the build takes the compiler's own flags.
string(TOLOWER "${CMAKE_BUILD_TYPE}" build_type)
if(WIN32 OR KTW305_SANITIZE OR (build_type STREQUAL "debug" AND NOT CMAKE_CONFIGURATION_TYPES))
    return()
endif()
if(NOT EXISTS /etc/debian_version)
    message(STATUS "Not Debian: built without Debian's build flags")
    return()
endif()
set(install_dpkg_dev "install dpkg-dev, which Debian's build flags come from (tools/packages.sh lists it \
among the build packages), or configure with -DCMAKE_BUILD_TYPE=Debug")
find_program(KTW305_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KTW305_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "No dpkg-buildflags: ${install_dpkg_dev}")
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KTW305_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_VARIABLE error ERROR_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${KTW305_DPKG_BUILDFLAGS} --get ${kind} failed (${error}): ${install_dpkg_dev}")
    endif()
    separate_arguments(KTW305_DEBIAN_${kind} UNIX_COMMAND "${flags}")
endforeach()
list(REMOVE_ITEM KTW305_DEBIAN_CXXFLAGS -O2 -g)
message(STATUS "Debian's build flags: ${KTW305_DEBIAN_CPPFLAGS} ${KTW305_DEBIAN_CXXFLAGS} ${KTW305_DEBIAN_LDFLAGS}")
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${KTW305_DEBIAN_CPPFLAGS};${KTW305_DEBIAN_CXXFLAGS}>")
add_link_options("$<$<NOT:$<CONFIG:Debug>>:${KTW305_DEBIAN_LDFLAGS}>")
