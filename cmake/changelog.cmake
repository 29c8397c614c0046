# SPDX-License-Identifier: MIT
# CHANGELOG.md, written in the Keep a Changelog style, turned into the two
# forms the Linux packages carry: the Debian package's changelog and the
# AppStream metadata's list of releases.
#
#   ktw305_convert_changelog(FILE PACKAGE MAINTAINER
#                            DEBIAN_VAR APPSTREAM_VAR VERSION_VAR DATES_VAR)
#
# reads FILE and sets DEBIAN_VAR to the Debian changelog, APPSTREAM_VAR to
# the <release> elements, VERSION_VAR to the newest release's version and
# DATES_VAR to the releases' dates (YYYY-MM-DD), the newest first.
#
# What it reads: a release is a heading "## [VERSION] - YYYY-MM-DD"; under
# it, each kind of change is a heading "### Added" (or Changed, Fixed ...)
# and the changes are the list items under it, "- " and then the text, each
# of one line or more, the lines after the first indented. What stands
# before the first release, the "## [Unreleased]" heading and its changes,
# and link definitions are left out. Anything else in a release stops the
# configuration with the line it is on: a change must not get lost.
#
# A kind of change becomes an item of the Debian entry, "  * Added:", with
# the changes under it as "    - ", their lines as they are written; so
# that the Debian changelog keeps to its 80 columns, CHANGELOG.md's change
# lines keep to 76.

include(${CMAKE_CURRENT_LIST_DIR}/xml-text.cmake)

function(ktw305_convert_changelog FILE PACKAGE MAINTAINER DEBIAN_VAR APPSTREAM_VAR VERSION_VAR DATES_VAR)
    # Lines as they are, empty ones kept; a ';' in one stays in it.
    file(STRINGS "${FILE}" lines ENCODING UTF-8)
    set(debian "")
    set(appstream "")
    set(newest_version "")
    set(dates "")
    set(state before) # before, unreleased, release, kind, change
    set(number 0)
    # Closing what is open: the change, the kind, the release.
    macro(close_change)
        if(state STREQUAL change)
            string(APPEND appstream "</li>\n")
            set(state kind)
        endif()
    endmacro()
    macro(close_kind)
        close_change()
        if(state STREQUAL kind)
            string(APPEND appstream "        </ul>\n")
            set(state release)
        endif()
    endmacro()
    macro(close_release)
        close_kind()
        if(state STREQUAL release)
            if(NOT changes)
                message(FATAL_ERROR "${FILE}: release ${version} lists no change")
            endif()
            execute_process(COMMAND date -u -R -d "${date} 00:00:00"
                            OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            string(APPEND debian "\n -- ${MAINTAINER}  ${stamp}\n")
            string(APPEND appstream "      </description>\n    </release>\n")
        endif()
    endmacro()

    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "^## ")
            close_release()
            if(line MATCHES "^## \\[?Unreleased\\]?$")
                set(state unreleased)
            elseif(line MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
                set(version ${CMAKE_MATCH_1})
                set(date ${CMAKE_MATCH_2})
                if(NOT newest_version)
                    set(newest_version ${version})
                else()
                    string(APPEND debian "\n")
                endif()
                list(APPEND dates ${date})
                string(APPEND debian "${PACKAGE} (${version}) unstable; urgency=medium\n")
                string(APPEND appstream "    <release version=\"${version}\" date=\"${date}\">\n"
                                        "      <description>\n")
                set(state release)
                set(changes 0)
            else()
                message(FATAL_ERROR "${FILE}:${number}: not a release heading \"## [1.2.3] - YYYY-MM-DD\": ${line}")
            endif()
        elseif(state STREQUAL before OR state STREQUAL unreleased OR line MATCHES "^\\[[^]]+\\]: ")
            # Before the releases, under [Unreleased], and link definitions.
        elseif(line MATCHES "^### (.+)$")
            close_kind()
            ktw305_xml_text("${CMAKE_MATCH_1}" kind_xml)
            string(APPEND debian "\n  * ${CMAKE_MATCH_1}:\n")
            string(APPEND appstream "        <p>${kind_xml}:</p>\n        <ul>\n")
            set(state kind)
        elseif((state STREQUAL kind OR state STREQUAL change) AND line MATCHES "^- (.+)$")
            close_change()
            ktw305_xml_text("${CMAKE_MATCH_1}" change_xml)
            string(APPEND debian "    - ${CMAKE_MATCH_1}\n")
            string(APPEND appstream "          <li>${change_xml}")
            math(EXPR changes "${changes} + 1")
            set(state change)
        elseif(state STREQUAL change AND line MATCHES "^  +([^ ].*)$")
            ktw305_xml_text("${CMAKE_MATCH_1}" more_xml)
            string(APPEND debian "      ${CMAKE_MATCH_1}\n")
            string(APPEND appstream " ${more_xml}")
        elseif(line STREQUAL "")
            close_change()
        else()
            message(FATAL_ERROR "${FILE}:${number}: neither a heading nor a change under \"### Added\" or the like: ${line}")
        endif()
    endforeach()
    close_release()
    if(NOT newest_version)
        message(FATAL_ERROR "${FILE}: no release, \"## [1.2.3] - YYYY-MM-DD\"")
    endif()
    set(${DEBIAN_VAR} "${debian}" PARENT_SCOPE)
    set(${APPSTREAM_VAR} "${appstream}" PARENT_SCOPE)
    set(${VERSION_VAR} ${newest_version} PARENT_SCOPE)
    set(${DATES_VAR} ${dates} PARENT_SCOPE)
endfunction()
