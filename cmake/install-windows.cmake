# SPDX-License-Identifier: MIT
# The Windows program is installed as one folder that runs as it stands:
# KTW305.exe, the Qt plugins that open its window and give it the Windows
# style, and every DLL that these import, found from their import tables in
# Qt's folder and in the compiler's runtime. `cpack` packs the folder into
# a ZIP, and the msi target makes an installer of it.
install(TARGETS KTW305 RUNTIME DESTINATION .)
install(FILES LICENSE DESTINATION .)
include(${CMAKE_CURRENT_LIST_DIR}/third-party-notices.cmake)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin LIBRARY DESTINATION platforms)
install(IMPORTED_RUNTIME_ARTIFACTS ${KTW305_STYLE_PLUGIN} LIBRARY DESTINATION styles)

# Where the DLLs come from: Qt's own folder, and with MinGW the folders of
# its C++, GCC and threads runtimes.
set(KTW305_DLL_FOLDERS "$<TARGET_FILE_DIR:Qt6::Core>" ${KTW305_MINGW_RUNTIME_FOLDERS})
# install-windows-dlls.cmake gathers the DLLs at install time, from the
# values set here just before it; they are set through install(CODE), which
# resolves the generator expressions among them.
install(CODE "
    set(KTW305_PROGRAM [[$<TARGET_FILE:KTW305>]])
    set(KTW305_PLUGINS [[$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>]] [[$<TARGET_FILE:${KTW305_STYLE_PLUGIN}>]])
    set(KTW305_INSTALLED_PLUGINS [[platforms/$<TARGET_FILE_NAME:Qt6::QWindowsIntegrationPlugin>]]
                                 [[styles/$<TARGET_FILE_NAME:${KTW305_STYLE_PLUGIN}>]])
    set(KTW305_DLL_FOLDERS [[${KTW305_DLL_FOLDERS}]])
    set(KTW305_CROSSCOMPILING [[${CMAKE_CROSSCOMPILING}]])
    set(KTW305_DLL_LINKS [[${PROJECT_BINARY_DIR}/dll-links]])
    set(KTW305_OBJDUMP [[${CMAKE_OBJDUMP}]])
    set(KTW305_STRIP [[${CMAKE_STRIP}]])")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install-windows-dlls.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
# The ZIP's entries in the order of their names, whatever folder it is
# built in.
set(CPACK_KTW305_SOURCE_DATE_EPOCH ${KTW305_SOURCE_DATE_EPOCH})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/zip-in-order.cmake)

# The MSI installer, made with wixl from the same install tree.
find_program(KTW305_WIXL wixl)
find_program(KTW305_WIXL_HEAT wixl-heat)
find_program(KTW305_PERL perl)
if(KTW305_WIXL AND KTW305_WIXL_HEAT AND KTW305_PERL)
    file(WRITE ${PROJECT_BINARY_DIR}/package-msi.cmake "
        set(KTW305_BUILD_DIR [[${PROJECT_BINARY_DIR}]])
        set(KTW305_VERSION [[${PROJECT_VERSION}]])
        set(KTW305_PUBLISHER [[${KTW305_PUBLISHER}]])
        set(KTW305_SUMMARY [[${PROJECT_DESCRIPTION}]])
        set(KTW305_WINDOWS_RESOURCES [[${PROJECT_SOURCE_DIR}/resources/windows]])
        set(KTW305_WXS [[${PROJECT_SOURCE_DIR}/resources/windows/ktw305.wxs.in]])
        set(KTW305_PAGES_WXS [[${PROJECT_SOURCE_DIR}/resources/windows/ktw305-pages.wxs]])
        set(KTW305_LICENSE [[${PROJECT_SOURCE_DIR}/LICENSE]])
        set(KTW305_WINDRES [[${CMAKE_RC_COMPILER}]])
        set(KTW305_WIXL [[${KTW305_WIXL}]])
        set(KTW305_WIXL_HEAT [[${KTW305_WIXL_HEAT}]])
        set(KTW305_PERL [[${KTW305_PERL}]])
        set(KTW305_SOURCE_DATE_EPOCH [[${KTW305_SOURCE_DATE_EPOCH}]])
        set(CPACK_KTW305_BUILD_RECORD [[${PROJECT_BINARY_DIR}/build-record.txt]])
        include([[${CMAKE_CURRENT_LIST_DIR}/package-msi.cmake]])\n")
    add_custom_target(msi COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/package-msi.cmake VERBATIM)
    add_dependencies(msi KTW305)
else()
    message(STATUS "No wixl: no MSI installer")
endif()
