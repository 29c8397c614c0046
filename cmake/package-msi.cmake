# SPDX-License-Identifier: MIT
# Builds the MSI installer, ktw305-<version>-win64.msi, from the install
# tree of the Windows build, the tree the ZIP is made of. Run by
# `cmake -P package-msi.cmake` in the build folder (the msi target does
# that), whose script of that name, written by install-windows.cmake, sets
#   KTW305_BUILD_DIR, KTW305_VERSION, KTW305_PUBLISHER, KTW305_SUMMARY,
#   KTW305_WINDOWS_RESOURCES, KTW305_WXS, KTW305_PAGES_WXS, KTW305_LICENSE,
#   KTW305_WINDRES, KTW305_WIXL, KTW305_WIXL_HEAT, KTW305_PERL,
#   KTW305_SOURCE_DATE_EPOCH
# and includes this one. These may be given with -D, to package the same
# build otherwise:
#   KTW305_MSI_VERSION   the version to give the installer (the project's)
#   KTW305_MSI_FOLDER    where to put it (the build folder)
#   KTW305_MSI_TREE      a tree to package instead of the build's install
#                        tree, laid out as that is
#
# The same tree makes the same bytes: its files' times are the build's
# time (reproducible.cmake), and so are the times of the installer's
# summary; the product code and the package code are digests of what the
# installer holds. An installer of other contents is another product, of
# the same version or not, which replaces the one installed.
if(NOT DEFINED KTW305_MSI_VERSION)
    set(KTW305_MSI_VERSION ${KTW305_VERSION})
endif()
if(NOT DEFINED KTW305_MSI_FOLDER)
    set(KTW305_MSI_FOLDER ${KTW305_BUILD_DIR})
endif()
set(msi "${KTW305_MSI_FOLDER}/ktw305-${KTW305_MSI_VERSION}-win64.msi")
set(work "${KTW305_MSI_FOLDER}/_msi-${KTW305_MSI_VERSION}")
set(tree "${work}/tree")
file(REMOVE_RECURSE "${work}")

# The install tree, stripped as CPack strips the ZIP's, or the one given;
# its files and folders of the build's time, which the cabinet keeps.
if(DEFINED KTW305_MSI_TREE)
    file(COPY "${KTW305_MSI_TREE}/" DESTINATION "${tree}")
else()
    execute_process(COMMAND ${CMAKE_COMMAND} --install "${KTW305_BUILD_DIR}" --prefix "${tree}" --strip
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
file(GLOB_RECURSE tree_entries LIST_DIRECTORIES true "${tree}/*")
execute_process(COMMAND touch -h -d @${KTW305_SOURCE_DATE_EPOCH} ${tree_entries} COMMAND_ERROR_IS_FATAL ANY)

# Its files, each a component of its own under INSTALLDIR, listed by
# wixl-heat in the order of their folders.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${tree}/*")
list(SORT files)
list(JOIN files "\n" file_lines)
file(WRITE "${work}/files.txt" "${file_lines}\n")
execute_process(COMMAND ${KTW305_WIXL_HEAT} --prefix "${tree}/" --directory-ref INSTALLDIR
                        --component-group KTW305Files --var var.SourceDir --win64
                INPUT_FILE "${work}/files.txt" OUTPUT_FILE "${work}/files.wxs" COMMAND_ERROR_IS_FATAL ANY)

# wixl-heat names each folder, component and file by a random id, and
# writes its command line, with the scratch folder's path, in a comment:
# the ids are numbered instead in the order they stand, which the tree
# fixes, and the comment goes, so that the same tree gives the same bytes.
file(READ "${work}/files.wxs" files_wxs)
string(REGEX REPLACE "<!--[^\n]*-->" "" files_wxs "${files_wxs}")
string(REGEX MATCHALL "(dir|cmp|fil)[0-9A-F][0-9A-F]+" random_ids "${files_wxs}")
list(REMOVE_DUPLICATES random_ids)
set(number 0)
foreach(random_id IN LISTS random_ids)
    math(EXPR number "${number} + 1")
    string(SUBSTRING "${random_id}" 0 3 kind)
    string(REPLACE "\"${random_id}\"" "\"${kind}${number}\"" files_wxs "${files_wxs}")
endforeach()

# Each file's version, where it carries a version resource (the program,
# Qt's DLLs and plugins, winpthreads; not libstdc++ and libgcc), as Windows
# Installer compares them on an upgrade.
string(REGEX MATCHALL "<File Id=\"[^\"]+\" KeyPath=\"yes\" Source=\"[$][(]var.SourceDir[)]/[^\"]+\"" file_entries
       "${files_wxs}")
foreach(entry IN LISTS file_entries)
    string(REGEX REPLACE ".*Source=\"[$][(]var.SourceDir[)]/([^\"]+)\"" "\\1" path "${entry}")
    if(NOT path MATCHES "[.](exe|dll)$")
        continue()
    endif()
    execute_process(COMMAND ${KTW305_WINDRES} -i "${tree}/${path}" -O rc
                    OUTPUT_VARIABLE resources ERROR_QUIET RESULT_VARIABLE no_resources)
    if(no_resources OR NOT resources MATCHES "FILEVERSION ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+)")
        continue()
    endif()
    set(file_version "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")
    string(REPLACE "${entry}" "${entry} DefaultVersion=\"${file_version}\"" files_wxs "${files_wxs}")
endforeach()
file(WRITE "${work}/files.wxs" "${files_wxs}")

# The licence that the first page shows, as the rich text it takes: each
# paragraph of LICENSE on one line, for the page to wrap.
file(READ "${KTW305_LICENSE}" license)
string(REGEX REPLACE "[\\{}]" "\\\\\\0" license "${license}")
string(REGEX REPLACE "\n\n+" "\\\\par\\\\par " license "${license}")
string(REPLACE "\n" " " license "${license}")
file(WRITE "${work}/License.rtf"
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}\\f0\\fs16 ${license}}\n")

# The product code and the package code, from a digest of everything the
# installer is made of: the tree, each file by its path and its bytes, the
# installer's sources and icon (the Windows resources), its licence, its
# version, its publisher and the summary that its Start-menu entry gives.
# They are name-based UUIDs in the namespace of the upgrade code, which all
# of them share.
set(contents "${KTW305_MSI_VERSION}\n${KTW305_PUBLISHER}\n${KTW305_SUMMARY}\n")
foreach(file IN LISTS files)
    file(SHA256 "${file}" digest)
    file(RELATIVE_PATH path "${tree}" "${file}")
    string(APPEND contents "${digest} ${path}\n")
endforeach()
file(GLOB resources ${KTW305_WINDOWS_RESOURCES}/*)
list(SORT resources)
foreach(file ${resources} "${work}/License.rtf" "${work}/files.wxs")
    file(SHA256 "${file}" digest)
    string(APPEND contents "${digest}\n")
endforeach()
string(SHA256 contents_digest "${contents}")
file(STRINGS ${KTW305_WXS} upgrade_code REGEX "UpgradeCode=\"[^\"]+\"")
string(REGEX REPLACE ".*UpgradeCode=\"([^\"]+)\".*" "\\1" upgrade_code "${upgrade_code}")
string(UUID KTW305_MSI_PRODUCT_CODE NAMESPACE ${upgrade_code} NAME "product ${contents_digest}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${upgrade_code} NAME "package ${contents_digest}" TYPE SHA1 UPPER)

# The Start-menu entry's description, the program's summary, as the value
# of an attribute.
include(${CMAKE_CURRENT_LIST_DIR}/xml-text.cmake)
ktw305_xml_text("${KTW305_SUMMARY}" KTW305_MSI_SUMMARY)

# wixl looks files up by paths relative to where it runs: the tree, the
# icon and the licence are named so, from the scratch folder. The pages are
# those of wixl's ui extension, but for the first, which KTW305_PAGES_WXS
# holds.
configure_file(${KTW305_WXS} "${work}/ktw305.wxs" @ONLY)
configure_file(${KTW305_WINDOWS_RESOURCES}/ktw305.ico "${work}/ktw305.ico" COPYONLY)
string(TIMESTAMP wixl_start "%s" UTC)
execute_process(COMMAND ${KTW305_WIXL} -a x64 --ext ui -D SourceDir=tree -D Win64=yes -o "${msi}"
                        ktw305.wxs "${KTW305_PAGES_WXS}" files.wxs
                WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
string(TIMESTAMP wixl_end "%s" UTC)
# wixl writes the time it ran and a random package code into the summary,
# whatever it is told: both are written over.
execute_process(COMMAND ${KTW305_PERL} ${CMAKE_CURRENT_LIST_DIR}/msi-summary.pl "${msi}" ${wixl_start} ${wixl_end}
                        ${KTW305_SOURCE_DATE_EPOCH} "{${package_code}}"
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${work}")
set(CPACK_PACKAGE_FILES "${msi}")
set(CPACK_PACKAGE_DIRECTORY "${KTW305_MSI_FOLDER}")
include(${CMAKE_CURRENT_LIST_DIR}/write-build-record.cmake)
message(STATUS "Made ${msi}")
