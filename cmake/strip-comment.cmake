# SPDX-License-Identifier: MIT
# Run when the Linux program is installed (install-linux.cmake): installed
# stripped, as `cpack` installs it, the program loses its .comment section
# too, which names the compilers and their versions. Set before it:
#   KTW305_OBJCOPY            the objcopy of the build's toolchain
#   KTW305_INSTALLED_PROGRAM  the program, relative to the prefix
if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND "${KTW305_OBJCOPY}" --remove-section=.comment
                            "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${KTW305_INSTALLED_PROGRAM}"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()
