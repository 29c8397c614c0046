# SPDX-License-Identifier: MIT
# Builds the MSI installer, ktw305-<version>-win64.msi, from the install
# tree of the Windows build, the tree the ZIP is made of. Run by
# `cmake -P package-msi.cmake` in the build folder (the msi target does
# that), whose script of that name, written by install-windows.cmake, sets
#   KTW305_BUILD_DIR, KTW305_VERSION, KTW305_PUBLISHER,
#   KTW305_WINDOWS_RESOURCES, KTW305_WXS, KTW305_WIXL, KTW305_WIXL_HEAT
# and includes this one. These two may be given with -D, to package the
# same build otherwise:
#   KTW305_MSI_VERSION   the version to give the installer (the project's)
#   KTW305_MSI_FOLDER    where to put it (the build folder)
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

# The install tree, stripped as CPack strips the ZIP's.
execute_process(COMMAND ${CMAKE_COMMAND} --install "${KTW305_BUILD_DIR}" --prefix "${tree}" --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Its files, each a component of its own under INSTALLDIR, listed by
# wixl-heat in the order of their folders.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${tree}/*")
list(SORT files)
list(JOIN files "\n" files)
file(WRITE "${work}/files.txt" "${files}\n")
execute_process(COMMAND ${KTW305_WIXL_HEAT} --prefix "${tree}/" --directory-ref INSTALLDIR
                        --component-group KTW305Files --var var.SourceDir --win64
                INPUT_FILE "${work}/files.txt" OUTPUT_FILE "${work}/files.wxs" COMMAND_ERROR_IS_FATAL ANY)

# wixl looks files up by paths relative to where it runs: the tree and the
# icon are named so, from the scratch folder.
configure_file(${KTW305_WXS} "${work}/ktw305.wxs" @ONLY)
configure_file(${KTW305_WINDOWS_RESOURCES}/ktw305.ico "${work}/ktw305.ico" COPYONLY)
execute_process(COMMAND ${KTW305_WIXL} -a x64 -D SourceDir=tree -D Win64=yes -o "${msi}" ktw305.wxs files.wxs
                WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${work}")
message(STATUS "Made ${msi}")
