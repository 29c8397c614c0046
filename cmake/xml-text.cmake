# SPDX-License-Identifier: MIT
# Text as XML writes it, as character data or as an attribute's value
# between double quotes.
function(ktw305_xml_text TEXT OUT_VAR)
    string(REPLACE "&" "&amp;" TEXT "${TEXT}")
    string(REPLACE "<" "&lt;" TEXT "${TEXT}")
    string(REPLACE ">" "&gt;" TEXT "${TEXT}")
    string(REPLACE "\"" "&quot;" TEXT "${TEXT}")
    set(${OUT_VAR} "${TEXT}" PARENT_SCOPE)
endfunction()
