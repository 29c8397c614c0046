# SPDX-License-Identifier: MIT
# The sizes of the application's icon, in pixels, written here alone:
#   KTW305_ICON_SIZES         every size made from the SVG, each a PNG of
#                             the hicolor theme, installed on Linux;
#   KTW305_ICO_SIZES          those packed into the Windows .ico;
#   KTW305_WINDOW_ICON_SIZES  those built into the program for its windows.
# The window stops at 64: the window system converts every size it is given
# at start-up, and the desktop takes larger ones from the theme. 256 is the
# largest that Windows shows, in Explorer's large views.
#
# Included by the build; tools/icons asks for a list with
#   cmake -DKTW305_PRINT=KTW305_ICO_SIZES -P cmake/icon-sizes.cmake
set(KTW305_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KTW305_ICO_SIZES 16 24 32 48 64 256)
set(KTW305_WINDOW_ICON_SIZES 16 24 32 48 64)

# The .ico and the window are made of the theme's PNGs.
foreach(subset KTW305_ICO_SIZES KTW305_WINDOW_ICON_SIZES)
    foreach(size IN LISTS ${subset})
        list(FIND KTW305_ICON_SIZES ${size} found)
        if(found EQUAL -1)
            message(FATAL_ERROR "${subset}: ${size} is not among KTW305_ICON_SIZES, of which it is made")
        endif()
    endforeach()
endforeach()
unset(found)

if(DEFINED KTW305_PRINT)
    if(NOT DEFINED ${KTW305_PRINT})
        message(FATAL_ERROR "No list of sizes named ${KTW305_PRINT}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${${KTW305_PRINT}})
endif()
