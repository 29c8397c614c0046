# SPDX-License-Identifier: MIT
# THIRD-PARTY-NOTICES.txt and licenses/, which the Windows program is
# installed with: every component that comes with KTW305.exe, its version,
# its licence and where its source is, and the licences' full texts. All of
# it is read when CMake configures: from Debian's package database and
# copyright files, from the features of the Qt built for Windows, and from
# the attribution files that tools/windows-qt keeps beside that Qt build.
# Without those (another Qt, or no Debian), no notices are made.
set(qt_attributions "${QT6_INSTALL_PREFIX}/attributions/src/3rdparty")
find_program(KTW305_DPKG_QUERY dpkg-query)
if(NOT KTW305_DPKG_QUERY OR NOT IS_DIRECTORY "${qt_attributions}")
    message(STATUS "No third-party notices: they are made from Debian's packages and tools/windows-qt's Qt")
    return()
endif()

# A field of an installed Debian package, in dpkg-query's format.
function(ktw305_package_field out package format)
    execute_process(COMMAND ${KTW305_DPKG_QUERY} -W -f=${format} ${package}
                    OUTPUT_VARIABLE value RESULT_VARIABLE failed)
    if(failed OR value STREQUAL "")
        message(FATAL_ERROR "dpkg-query cannot tell ${format} of ${package}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The Debian package that installed a file.
function(ktw305_package_of out file)
    file(REAL_PATH "${file}" file)
    execute_process(COMMAND ${KTW305_DPKG_QUERY} -S "${file}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "No Debian package holds ${file}")
    endif()
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# Where a Debian source package of a version is to be had: the apt-get
# line on Debian, and the address of Debian's snapshot archive, which keeps
# every version that Debian ever published, for anyone. Indented for the
# Source: field of an entry.
function(ktw305_debian_source out package version)
    string(REPLACE ":" "%3A" address_version "${version}")
    string(CONCAT text
        "Debian's source package ${package}, version ${version}\n"
        "             (apt-get source ${package}=${version}, or from\n"
        "             https://snapshot.debian.org/package/${package}/${address_version}/)\n")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The licence that a machine-readable Debian copyright file gives to the
# files matching a pattern, exactly as one of its Files: lines writes it.
function(ktw305_debian_license out copyright pattern)
    file(STRINGS "${copyright}" lines)
    set(in_files FALSE)
    set(matched FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^Files: +(.*)$")
            set(in_files TRUE)
            set(matched FALSE)
            set(files "${CMAKE_MATCH_1}")
        elseif(in_files AND line MATCHES "^[ \t]+(.*)$")
            set(files "${CMAKE_MATCH_1}")
        else()
            set(in_files FALSE)
            set(files "")
        endif()
        string(REPLACE " " ";" files "${files}")
        if(pattern IN_LIST files)
            set(matched TRUE)
        endif()
        if(matched AND line MATCHES "^License: +(.*)$")
            set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${copyright} gives no licence to ${pattern}")
endfunction()

# A field of the entry with the given Id in a Qt attribution file, or
# nothing if the entry has no such field. The files are read as text: not
# all of them are strict JSON.
function(ktw305_attribution out folder id field)
    file(READ "${qt_attributions}/${folder}/qt_attribution.json" attribution)
    string(FIND "${attribution}" "\"Id\": \"${id}\"" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "The attribution of src/3rdparty/${folder} has no entry ${id}")
    endif()
    string(SUBSTRING "${attribution}" ${start} -1 attribution)
    string(REGEX REPLACE "^(\"Id\"[^\n]*\n[^{]*).*" "\\1" attribution "${attribution}")
    set(value "")
    if(attribution MATCHES "\"${field}\": *\"([^\"]*)\"")
        set(value "${CMAKE_MATCH_1}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(notices "${PROJECT_BINARY_DIR}/notices")
file(REMOVE_RECURSE "${notices}")
set(copyrights "${notices}/licenses")
file(MAKE_DIRECTORY "${copyrights}")

# Qt, from Debian's qt6-base source; Debian's copyright file of the Qt
# libraries covers that whole source. That of Qt Core is taken, whose
# package is libqt6core6, and libqt6core6t64 from Debian 13 on.
ktw305_package_field(qt_debian qt6-base-dev "\${Version}")
execute_process(COMMAND ${KTW305_DPKG_QUERY} -W "-f=\${db:Status-Abbrev}\${Package}\n" libqt6core6 libqt6core6t64
                OUTPUT_VARIABLE qt_core ERROR_QUIET)
string(REGEX MATCHALL "ii [^\n]+" qt_core "${qt_core}")
list(LENGTH qt_core count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "Not one Qt Core package of Debian is installed: ${qt_core}")
endif()
string(SUBSTRING "${qt_core}" 3 -1 qt_core)
ktw305_package_field(qt_core_source ${qt_core} "\${source:Package} \${source:Version}")
if(NOT qt_core_source STREQUAL "qt6-base ${qt_debian}")
    message(FATAL_ERROR "The copyright file of ${qt_core} (${qt_core_source}) is not of qt6-base ${qt_debian}")
endif()
set(qt_copyright /usr/share/doc/${qt_core}/copyright)
ktw305_debian_license(qt_license ${qt_copyright} "*")
configure_file(${qt_copyright} "${copyrights}/qt6-base-copyright.txt" COPYONLY)
# The style plugin's file, named otherwise from Qt 6.7 on.
get_target_property(style_plugin ${KTW305_STYLE_PLUGIN} LOCATION)
get_filename_component(style_plugin "${style_plugin}" NAME)
ktw305_debian_source(qt_source qt6-base ${qt_debian})
string(CONCAT text
    "Third-party software in KTW305 for Windows\n"
    "==========================================\n\n"
    "KTW305.exe comes with the software below. Each entry names its version,\n"
    "its licence and where its source is. The folder licenses/ holds Debian's\n"
    "copyright file of each source package, with the copyright holders and\n"
    "the licences' texts, and the GNU licences that those files refer to.\n"
    "How Qt was built, and how to put another build of Qt in its place, is\n"
    "told at the end.\n\n"
    "Qt ${Qt6_VERSION}: Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, the platform plugin\n"
    "platforms/qwindows.dll and the style plugin styles/${style_plugin}\n"
    "  Version:   ${Qt6_VERSION} (Debian qt6-base ${qt_debian})\n"
    "  Licence:   ${qt_license} (licenses/LGPL-3.txt with licenses/GPL-3.txt,\n"
    "             licenses/GPL-2.txt)\n"
    "  Source:    ${qt_source}"
    "  Copyright: licenses/qt6-base-copyright.txt\n\n"
    "Libraries and data that Qt bundles into its DLLs, from the same source:\n\n")

# The libraries of Qt's source that this Qt build compiled in, each with
#   its folder under src/3rdparty and the Id of its entry in the folder's
#     attribution file;
#   the pattern of Debian's copyright file for it, or none if that file has
#     no stanza of its own for it, and the licence is the attribution's;
#   the Qt feature that builds it in (none: always), and the one that would
#     take the system's library instead (none: there is none).
# The sRGB colour profile is data: Qt Gui holds it for the PDF files it
# writes.
set(bundled
    "zlib|zlib|src/3rdparty/zlib/src/*||zlib"
    "libpng|libpng|src/3rdparty/libpng/*.c|png|png"
    "freetype|freetype|src/3rdparty/freetype/*|freetype|freetype"
    "harfbuzz-ng|harfbuzz-ng|src/3rdparty/harfbuzz-ng/*|harfbuzz|harfbuzz"
    "pcre2|pcre2|src/3rdparty/pcre2/src/*|pcre2|pcre2"
    "double-conversion|doubleconversion|src/3rdparty/double-conversion/*|doubleconversion|doubleconversion"
    "md4c|md4c|src/3rdparty/md4c/*|textmarkdownreader|textmarkdownreader"
    "tinycbor|tinycbor|src/3rdparty/tinycbor/*|cborstreamreader|"
    "sha1|sha1|src/3rdparty/sha1/sha1.cpp||"
    "sha3|sha3_keccak|src/3rdparty/sha3/*||"
    "siphash|siphash|||"
    "blake2|blake2|||libb2"
    "md4|md4|src/3rdparty/md4/*||"
    "md5|md5|src/3rdparty/md5/*||"
    "rfc6234|rfc6234|src/3rdparty/rfc6234/*||"
    "easing|easing|src/3rdparty/easing/*|easingcurve|"
    "icc|icc-srgb-color-profile|src/3rdparty/icc/sRGB2014.icc|pdf|")
foreach(entry IN LISTS bundled)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 folder)
    list(GET entry 1 id)
    list(GET entry 2 pattern)
    list(GET entry 3 feature)
    list(GET entry 4 system_feature)
    if(NOT feature STREQUAL "" AND NOT QT_FEATURE_${feature})
        continue()
    endif()
    if(NOT system_feature STREQUAL "" AND QT_FEATURE_system_${system_feature})
        continue()
    endif()
    ktw305_attribution(name ${folder} ${id} Name)
    ktw305_attribution(version ${folder} ${id} Version)
    if(version STREQUAL "")
        set(version "that of Qt ${Qt6_VERSION}: it has none of its own")
    endif()
    if(pattern STREQUAL "")
        # The attribution's licences, whose texts Debian keeps.
        ktw305_attribution(license ${folder} ${id} LicenseId)
        string(REGEX REPLACE " (OR|AND) " ";" ids "${license}")
        set(texts "")
        foreach(license_id IN LISTS ids)
            if(NOT EXISTS /usr/share/common-licenses/${license_id})
                message(FATAL_ERROR "No text of ${license_id}, the licence of src/3rdparty/${folder}")
            endif()
            configure_file(/usr/share/common-licenses/${license_id} "${copyrights}/${license_id}.txt" COPYONLY)
            list(APPEND texts "licenses/${license_id}.txt")
        endforeach()
        list(JOIN texts ", " texts)
    else()
        ktw305_debian_license(license ${qt_copyright} "${pattern}")
        set(texts licenses/qt6-base-copyright.txt)
    endif()
    ktw305_attribution(holder ${folder} ${id} Copyright)
    string(APPEND text "${name}\n" "  Version:   ${version}\n" "  Licence:   ${license} (${texts})\n")
    if(NOT holder STREQUAL "")
        string(APPEND text "  Copyright: ${holder}\n")
    endif()
    string(APPEND text "  Source:    src/3rdparty/${folder} in qt6-base ${qt_debian}\n\n")
endforeach()

# The compiler's runtime DLLs, each from the Debian package that holds it.
string(APPEND text "The runtime of the compiler, MinGW-w64's GCC:\n\n")
# Each with the licence, or the pattern of its files in a machine-readable
# copyright file (with no text to look for), and the text its copyright
# file must hold if it is not machine-readable.
set(runtimes
    "libstdc++-6.dll|libstdc++, the GNU C++ library|GPL-3 with the GCC Runtime Library Exception 3.1|GCC RUNTIME LIBRARY EXCEPTION"
    "libgcc_s_seh-1.dll|libgcc, the GCC support library|GPL-3 with the GCC Runtime Library Exception 3.1|GCC RUNTIME LIBRARY EXCEPTION"
    "libwinpthread-1.dll|winpthreads, MinGW-w64's POSIX threads library|mingw-w64-libraries/winpthreads/*|")
foreach(entry IN LISTS runtimes)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 dll)
    list(GET entry 1 name)
    list(GET entry 2 license)
    list(GET entry 3 license_mark)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    ktw305_package_of(package "${path}")
    ktw305_package_field(version ${package} "\${Version}")
    ktw305_package_field(source ${package} "\${source:Package}")
    ktw305_package_field(source_version ${package} "\${source:Version}")
    # The sources that Debian built the package with besides its own, as
    # its Built-Using field names them: GCC's, for MinGW-w64's GCC.
    execute_process(COMMAND ${KTW305_DPKG_QUERY} -W "-f=\${Built-Using}" ${package} OUTPUT_VARIABLE built_using)
    ktw305_debian_source(source_text ${source} ${source_version})
    string(REGEX MATCHALL "[^ ,]+ [(]= [^)]+[)]" built_using "${built_using}")
    foreach(built_from IN LISTS built_using)
        string(REGEX REPLACE " [(]= ([^)]+)[)]" ";\\1" built_from "${built_from}")
        list(GET built_from 0 built_package)
        list(GET built_from 1 built_version)
        ktw305_debian_source(built_text ${built_package} ${built_version})
        string(APPEND source_text "             built with the source of\n             ${built_text}")
    endforeach()
    set(copyright /usr/share/doc/${package}/copyright)
    set(texts "licenses/${source}-copyright.txt")
    if(license_mark STREQUAL "")
        ktw305_debian_license(license ${copyright} "${license}")
    else()
        string(APPEND texts ", licenses/GPL-3.txt")
        # The licence as written here, which the copyright file must state.
        file(STRINGS ${copyright} mark REGEX "${license_mark}")
        if(NOT mark)
            message(FATAL_ERROR "${copyright} does not state ${license}")
        endif()
    endif()
    configure_file(${copyright} "${copyrights}/${source}-copyright.txt" COPYONLY)
    string(APPEND text
        "${name}: ${dll}\n"
        "  Version:   ${version} (Debian ${package})\n"
        "  Licence:   ${license} (${texts})\n"
        "  Source:    ${source_text}"
        "  Copyright: licenses/${source}-copyright.txt\n\n")
endforeach()

# How Qt was built, as tools/windows-qt recorded it beside the build, and
# how to replace it: what the LGPL gives a user the means to do.
file(STRINGS "${QT6_INSTALL_PREFIX}/build-options/options.txt" qt_options)
file(STRINGS "${QT6_INSTALL_PREFIX}/build-options/toolchain.cmake" toolchain REGEX "^[^#]")
list(JOIN qt_options " \\\n          " qt_options)
list(JOIN toolchain "\n    " toolchain)
ktw305_package_of(compiler_package "${CMAKE_CXX_COMPILER}")
ktw305_package_field(compiler_version ${compiler_package} "\${Version}")
string(REGEX REPLACE "^([0-9]+[.][0-9]+)[.].*" "\\1" qt_minor "${Qt6_VERSION}")
string(APPEND text
    "How Qt was built\n"
    "================\n\n"
    "Qt was cross-built for 64-bit Windows on Debian, from the source named\n"
    "above, with MinGW-w64's GCC with POSIX threads (Debian ${compiler_package}\n"
    "${compiler_version}) and the moc, rcc and uic of Debian's Qt of the same\n"
    "version, in /usr. Unpacked (dpkg-source -x qt6-base_${qt_debian}.dsc source),\n"
    "it was configured, built and installed with:\n\n"
    "    cmake -S source -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE=mingw-w64-x86_64.cmake \\\n"
    "          -DCMAKE_INSTALL_PREFIX=<folder> -DQT_HOST_PATH=/usr \\\n"
    "          -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \\\n"
    "          ${qt_options}\n"
    "    cmake --build build\n"
    "    cmake --install build\n\n"
    "where mingw-w64-x86_64.cmake, the toolchain file, says:\n\n"
    "    ${toolchain}\n\n"
    "Using other Qt DLLs\n"
    "===================\n\n"
    "KTW305.exe links Qt dynamically: you may put in the place of the Qt DLLs\n"
    "above those of another build of Qt, changed by you or not, and run it with\n"
    "them. Take a build for 64-bit Windows with MinGW-w64 of Qt ${qt_minor} or of a\n"
    "newer Qt 6 minor version (Qt keeps KTW305.exe's calls working from one\n"
    "minor version to the next, not backwards), made with the steps above or\n"
    "otherwise, with the Widgets module, the windows platform plugin and the\n"
    "Windows style plugin. Then, in the folder of KTW305.exe, replace\n"
    "Qt6Core.dll, Qt6Gui.dll and Qt6Widgets.dll with that build's DLLs of the\n"
    "same names, platforms\\qwindows.dll with its platforms\\qwindows.dll,\n"
    "styles\\${style_plugin} with its styles\\${style_plugin}, and\n"
    "libstdc++-6.dll, libgcc_s_seh-1.dll and libwinpthread-1.dll with those of\n"
    "the compiler that made the build, where they differ. KTW305.exe loads\n"
    "the DLLs from its own folder first. In a folder the installer made, an\n"
    "uninstall or an upgrade removes what it installed, the replaced DLLs too.\n")

# The GNU licences that the copyright files refer to, in full.
foreach(license GPL-2 GPL-3 LGPL-3)
    configure_file(/usr/share/common-licenses/${license} "${copyrights}/${license}.txt" COPYONLY)
endforeach()
file(WRITE "${notices}/THIRD-PARTY-NOTICES.txt" "${text}")

install(FILES "${notices}/THIRD-PARTY-NOTICES.txt" DESTINATION .)
install(DIRECTORY "${copyrights}" DESTINATION .)
