# SPDX-License-Identifier: MIT
# What a build is made with, recorded so that anyone can set up the same
# and compare the bytes, as Debian's .buildinfo files do: the Debian
# packages, with their versions, of the compiler, the binary tools, CMake,
# Ninja, Qt (its libraries and its moc, rcc and uic) and of what packages
# the build, with every package these depend on; the time the build
# writes; and for the Windows build, the Qt built for Windows. Read when
# CMake configures, into build-record.txt of the build folder; each package
# gets a copy beside it, PACKAGE.buildinfo, with the package's digest
# (write-build-record.cmake).
#
# Off Debian (no dpkg-query) there is no record.
find_program(KTW305_DPKG_QUERY dpkg-query)
if(NOT KTW305_DPKG_QUERY)
    return()
endif()

# The files the build runs or links, whose packages are recorded.
get_target_property(rcc Qt6::rcc IMPORTED_LOCATION)
set(inputs ${CMAKE_CXX_COMPILER} ${CMAKE_LINKER} ${CMAKE_STRIP} ${CMAKE_OBJCOPY} ${CMAKE_COMMAND}
           ${CMAKE_MAKE_PROGRAM} ${rcc} ${Qt6_DIR}/Qt6Config.cmake)
foreach(tool KTW305_DPKG_BUILDFLAGS KTW305_GZIP CMAKE_RC_COMPILER KTW305_WIXL KTW305_PERL)
    if(${tool})
        list(APPEND inputs ${${tool}})
    endif()
endforeach()
if(WIN32)
    # The Qt for Windows is no package: it is built from the source package
    # of the host's Qt, whose moc, rcc and uic it uses.
    list(APPEND inputs ${KTW305_MINGW_RUNTIME_FOLDERS})
else()
    foreach(module Core Gui Widgets)
        get_target_property(library Qt6::${module} LOCATION)
        list(APPEND inputs ${library})
    endforeach()
endif()
set(owners)
foreach(input IN LISTS inputs)
    file(REAL_PATH "${input}" input)
    execute_process(COMMAND ${KTW305_DPKG_QUERY} -S "${input}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
        string(REGEX REPLACE ":.*" "" owner "${owner}")
        string(REPLACE ", " ";" owner "${owner}")
        list(APPEND owners ${owner})
    endif()
endforeach()

# Those packages and what they depend on, as installed: every installed
# package's version and dependencies, read at once.
execute_process(COMMAND ${KTW305_DPKG_QUERY} -W "-f=\${db:Status-Abbrev}\t\${Package}\t\${Version}\t\${Pre-Depends}, \${Depends}\n"
                OUTPUT_VARIABLE installed COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" installed "${installed}")
foreach(line IN LISTS installed)
    if(line MATCHES "^ii +\t([^\t]+)\t([^\t]+)\t(.*)$")
        set(package ${CMAKE_MATCH_1})
        set(version_${package} "${CMAKE_MATCH_2}")
        # "a (>= 1), b:any | c" as "a;b|c".
        string(REGEX REPLACE " *\\([^)]*\\)|:[a-z0-9]+" "" depends "${CMAKE_MATCH_3}")
        string(REGEX REPLACE " *, *" ";" depends "${depends}")
        string(REPLACE " " "" depends "${depends}")
        set(depends_${package} "${depends}")
    endif()
endforeach()
set(recorded)
set(queue ${owners})
while(queue)
    list(POP_FRONT queue package)
    if(NOT DEFINED version_${package} OR package IN_LIST recorded)
        continue()
    endif()
    list(APPEND recorded ${package})
    foreach(dependency IN LISTS depends_${package})
        # Of alternatives, those installed.
        string(REPLACE "|" ";" alternatives "${dependency}")
        list(APPEND queue ${alternatives})
    endforeach()
endwhile()
list(SORT recorded)
set(record "")
foreach(package IN LISTS recorded)
    string(APPEND record " ${package} (= ${version_${package}}),\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n" record "${record}")

cmake_host_system_information(RESULT distribution QUERY DISTRIB_PRETTY_NAME)
string(CONCAT record
    "Format: 1.0\n"
    "Source: ktw305\n"
    "Version: ${PROJECT_VERSION}\n"
    "Build-Origin: ${distribution}\n"
    "Build-Architecture: ${CMAKE_HOST_SYSTEM_PROCESSOR}\n"
    "Host: ${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR}\n"
    "Build-Type: ${CMAKE_BUILD_TYPE}\n"
    "Environment:\n"
    " SOURCE_DATE_EPOCH=\"${KTW305_SOURCE_DATE_EPOCH}\"\n"
    "Installed-Build-Depends:\n"
    "${record}")
if(WIN32)
    # The Qt for Windows: the version of Debian's source it was built from,
    # the options and the toolchain it was configured with.
    file(STRINGS "${QT6_INSTALL_PREFIX}/build-options/options.txt" qt_options)
    file(SHA256 "${QT6_INSTALL_PREFIX}/build-options/toolchain.cmake" toolchain_digest)
    list(JOIN qt_options "\n " qt_options)
    string(APPEND record
        "Qt-For-Windows: qt6-base (= ${version_qt6-base-dev}), built by tools/windows-qt\n"
        " ${qt_options}\n"
        " toolchain.cmake sha256 ${toolchain_digest}\n")
endif()
set(KTW305_BUILD_RECORD ${PROJECT_BINARY_DIR}/build-record.txt)
file(WRITE ${KTW305_BUILD_RECORD} "${record}")
set(CPACK_KTW305_BUILD_RECORD ${KTW305_BUILD_RECORD})
list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/write-build-record.cmake)
