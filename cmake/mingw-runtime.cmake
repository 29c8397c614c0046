# SPDX-License-Identifier: MIT
# KTW305_MINGW_RUNTIME_FOLDERS: where MinGW keeps the runtime DLLs that a
# program it builds needs beside it or on its path (the C++ library, the GCC
# support library and the threads library).
set(KTW305_MINGW_RUNTIME_FOLDERS)
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(runtime_folder "${runtime_path}" DIRECTORY)
    get_filename_component(runtime_folder "${runtime_folder}" REALPATH)
    list(APPEND KTW305_MINGW_RUNTIME_FOLDERS "${runtime_folder}")
endforeach()
list(REMOVE_DUPLICATES KTW305_MINGW_RUNTIME_FOLDERS)
