# SPDX-License-Identifier: MIT
# Puts the build's record (build-record.cmake) beside each package made:
# PACKAGE.buildinfo beside PACKAGE (the .deb, the .zip, the .msi), ending
# with the package's size and digest. Run by CPack after it packages (CPACK_POST_BUILD_SCRIPTS)
# and by package-msi.cmake, each setting
#   CPACK_PACKAGE_FILES         the packages
#   CPACK_PACKAGE_DIRECTORY     where they are put (CPack makes them in a
#                               folder of its own first, where they are
#                               when this runs)
#   CPACK_KTW305_BUILD_RECORD   the record
if(NOT EXISTS "${CPACK_KTW305_BUILD_RECORD}")
    return()
endif()
file(READ "${CPACK_KTW305_BUILD_RECORD}" record)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SHA256 "${package}" digest)
    file(SIZE "${package}" size)
    get_filename_component(name "${package}" NAME)
    file(WRITE "${CPACK_PACKAGE_DIRECTORY}/${name}.buildinfo" "${record}Checksums-Sha256:\n ${digest} ${size} ${name}\n")
endforeach()
