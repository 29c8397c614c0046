# SPDX-License-Identifier: MIT
# The Windows program is installed as one folder that runs as it stands:
# KTW305.exe, the Qt plugins that open its window and give it the Windows
# style, and every DLL that these import, found from their import tables in
# Qt's folder and in the compiler's runtime. `cpack` packs the folder into
# a ZIP.
install(TARGETS KTW305 RUNTIME DESTINATION .)
install(FILES LICENSE DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin LIBRARY DESTINATION platforms)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsVistaStylePlugin LIBRARY DESTINATION styles)

# Where the DLLs come from: Qt's own folder, and with MinGW the folders of
# its C++, GCC and threads runtimes.
set(KTW305_DLL_FOLDERS "$<TARGET_FILE_DIR:Qt6::Core>" ${KTW305_MINGW_RUNTIME_FOLDERS})
if(CMAKE_CROSSCOMPILING)
    # Import tables read on the build machine, with the cross binutils.
    # CMake looks the DLLs up by their names in lower case, as Windows's
    # file names do not differ by case; here they do, so it looks in a
    # folder of links named in lower case to the DLLs of those folders.
    set(KTW305_DLL_LINKS ${PROJECT_BINARY_DIR}/dll-links)
    set(KTW305_READ_IMPORTS "
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
        set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${CMAKE_OBJDUMP}\")
        file(REMOVE_RECURSE \"${KTW305_DLL_LINKS}\")
        file(MAKE_DIRECTORY \"${KTW305_DLL_LINKS}\")
        foreach(folder ${KTW305_DLL_FOLDERS})
            file(GLOB found \"\${folder}/*.dll\")
            foreach(dll \${found})
                get_filename_component(name \"\${dll}\" NAME)
                string(TOLOWER \"\${name}\" name)
                file(CREATE_LINK \"\${dll}\" \"${KTW305_DLL_LINKS}/\${name}\" SYMBOLIC)
            endforeach()
        endforeach()")
    set(KTW305_DLL_FOLDERS ${KTW305_DLL_LINKS})
endif()
# A DLL found in none of those folders is one of Windows's own.
install(CODE "
    ${KTW305_READ_IMPORTS}
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \"$<TARGET_FILE:KTW305>\"
        MODULES \"$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>\" \"$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>\"
        DIRECTORIES ${KTW305_DLL_FOLDERS}
        PRE_EXCLUDE_REGEXES [[^api-ms-]] [[^ext-ms-]]
        RESOLVED_DEPENDENCIES_VAR dlls
        UNRESOLVED_DEPENDENCIES_VAR windows_own)
    list(JOIN windows_own \" \" windows_own)
    message(STATUS \"Left to Windows: \${windows_own}\")
    foreach(dll \${dlls})
        file(REAL_PATH \"\${dll}\" dll)
        file(INSTALL \"\${dll}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
        # Stripped with the program (cpack, install --strip): MinGW's
        # runtime comes with its debugging symbols.
        get_filename_component(name \"\${dll}\" NAME)
        if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"${CMAKE_STRIP}\")
            execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${CMAKE_INSTALL_PREFIX}/\${name}\")
        endif()
    endforeach()
")

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
