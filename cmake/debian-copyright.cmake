# SPDX-License-Identifier: MIT
# The Debian package's copyright file, in Debian's machine-readable format
# (https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/), made
# from LICENSE: its "Copyright" line names the holders, and the text after
# it is the licence, MIT's, which Debian calls Expat. YEARS are those of the
# copyright, 2026 or 2026-2028, from the releases.
#
#   ktw305_debian_copyright(LICENSE_FILE CONTACT YEARS OUT_VAR)
function(ktw305_debian_copyright LICENSE_FILE CONTACT YEARS OUT_VAR)
    file(READ "${LICENSE_FILE}" licence)
    if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
        message(FATAL_ERROR "${LICENSE_FILE}: not the MIT licence with one Copyright line")
    endif()
    set(holders "${YEARS} ${CMAKE_MATCH_1}")
    # A field's lines after its first start with a space; an empty one is " .".
    string(REGEX REPLACE "\n\n" "\n.\n" text "${CMAKE_MATCH_2}")
    string(REPLACE "\n" "\n " text "${text}")
    set(${OUT_VAR} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${CONTACT}

Files: *
Copyright: ${holders}
License: Expat

Files: resources/icons/* resources/windows/ktw305.ico
Copyright: ${holders}
License: Expat
Comment: The program's icon, drawn for it as resources/icons/ktw305.svg; the
 PNGs of the icon theme and the Windows icon are made from that by tools/icons.

License: Expat
 ${text}
" PARENT_SCOPE)
endfunction()
