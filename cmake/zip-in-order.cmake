# SPDX-License-Identifier: MIT
# Run by CPack once it has made the ZIP (CPACK_POST_BUILD_SCRIPTS), with
#   CPACK_PACKAGE_FILES               the packages it made
#   CPACK_KTW305_SOURCE_DATE_EPOCH    the build's time (reproducible.cmake)
# CPack takes the files in the order their folders list them, which is the
# file system's own: the same tree, built in another folder, gave its
# entries in another order. The ZIP is made again from what it holds, with
# Debian's zip: its entries in the order of their names, each of the
# build's time, and without the extra fields that name an owner.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.zip$")
        continue()
    endif()
    set(work "${package}.entries")
    file(REMOVE_RECURSE "${work}")
    file(ARCHIVE_EXTRACT INPUT "${package}" DESTINATION "${work}")
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${work}" "${work}/*")
    list(SORT entries)
    set(names "")
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY "${work}/${entry}")
            string(APPEND names "${entry}/\n")
        else()
            string(APPEND names "${entry}\n")
        endif()
    endforeach()
    file(WRITE "${work}.names" "${names}")
    execute_process(COMMAND touch -h -d @${CPACK_KTW305_SOURCE_DATE_EPOCH} ${entries}
                    WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${package}")
    # A ZIP's times are local times: those of UTC.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X -@ "${package}"
                    INPUT_FILE "${work}.names" WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${work}" "${work}.names")
endforeach()
