# SPDX-License-Identifier: MIT
# Run when the Windows program is installed (install-windows.cmake): puts
# beside KTW305.exe every DLL that it and its plugins import, found from
# their import tables, and says which it leaves to Windows. What it is given,
# set just before it runs:
#   KTW305_PROGRAM         KTW305.exe as built
#   KTW305_PLUGINS         the Qt plugins installed with it
#   KTW305_INSTALLED_PLUGINS  the same, where they were installed
#   KTW305_DLL_FOLDERS     where the DLLs come from
#   KTW305_CROSSCOMPILING  true when built elsewhere than on Windows
#   KTW305_DLL_LINKS       a folder of the build for the links below
#   KTW305_OBJDUMP         the objdump of the cross binutils
#   KTW305_STRIP           the strip that the program is stripped with

set(folders ${KTW305_DLL_FOLDERS})
if(KTW305_CROSSCOMPILING)
    # Import tables read on the build machine, with the cross binutils.
    # CMake looks the DLLs up by their names in lower case, as Windows's
    # file names do not differ by case; here they do, so it looks in a
    # folder of links named in lower case to the DLLs of those folders.
    # From CMake 3.27 on, it reports a DLL found there by the name that the
    # importing file gives it, the DLL's own: so each has a link of that
    # name too.
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${KTW305_OBJDUMP}")
    file(REMOVE_RECURSE "${KTW305_DLL_LINKS}")
    file(MAKE_DIRECTORY "${KTW305_DLL_LINKS}")
    foreach(folder ${KTW305_DLL_FOLDERS})
        file(GLOB found "${folder}/*.dll")
        foreach(dll ${found})
            get_filename_component(name "${dll}" NAME)
            string(TOLOWER "${name}" lower_name)
            foreach(link_name IN LISTS name lower_name)
                file(CREATE_LINK "${dll}" "${KTW305_DLL_LINKS}/${link_name}" SYMBOLIC)
            endforeach()
        endforeach()
    endforeach()
    set(folders ${KTW305_DLL_LINKS})
endif()

# A DLL found in none of those folders is one of Windows's own.
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${KTW305_PROGRAM}"
    MODULES ${KTW305_PLUGINS}
    DIRECTORIES ${folders}
    PRE_EXCLUDE_REGEXES [[^api-ms-]] [[^ext-ms-]]
    RESOLVED_DEPENDENCIES_VAR dlls
    UNRESOLVED_DEPENDENCIES_VAR windows_own)
list(JOIN windows_own " " windows_own)
message(STATUS "Left to Windows: ${windows_own}")
set(stripped ${KTW305_INSTALLED_PLUGINS})
foreach(dll ${dlls})
    file(REAL_PATH "${dll}" dll)
    file(INSTALL "${dll}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
    get_filename_component(name "${dll}" NAME)
    list(APPEND stripped "${name}")
endforeach()
# Stripped with the program (cpack, install --strip): MinGW's runtime and
# Qt's plugins come with their debugging symbols, and CMake strips neither
# the files installed here nor imported ones, as the plugins are.
if(CMAKE_INSTALL_DO_STRIP AND EXISTS "${KTW305_STRIP}")
    foreach(name ${stripped})
        execute_process(COMMAND "${KTW305_STRIP}" "${CMAKE_INSTALL_PREFIX}/${name}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
