#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# No program of the build carries a library search path (RPATH or RUNPATH):
# an empty entry in one is the folder the program is started from, and
# $ORIGIN the folder it lies in, so that a library left there by anyone
# would be loaded in place of the system's. Checked on every program and
# library that the build makes, on the program as `cmake --install` puts
# it, and as the Debian package holds it.
#
#   check_search_path.sh BUILD_DIR
. "$(dirname "$0")/../support/check.sh"
build=$(cd "$1" && pwd)

# Prints the search path entries of the ELF files given, as "FILE: ENTRY".
search_paths() {
    local file
    for file in "$@"; do
        readelf -d "$file" | sed -n "s|.*(R\(UN\)\?PATH) *Library r\(un\)\?path: \[\(.*\)\]|$file: \3|p"
    done
}
is_elf() {
    [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]
}

# What the build made: its programs and libraries, not what CMake compiles
# for itself under CMakeFiles/ while it looks at the compiler.
made=()
while IFS= read -r -d '' file; do
    if is_elf "$file"; then made+=("$file"); fi
done < <(find "$build" -path '*/CMakeFiles' -prune -o -type f \( -perm -u+x -o -name '*.so*' \) -print0)
[ ${#made[@]} -gt 0 ] || fail "no program found in $build"
found=$(search_paths "${made[@]}")
[ -z "$found" ] || fail "programs of the build with a library search path:"$'\n'"$found"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
found=$(search_paths "$work/prefix/bin/KTW305")
[ -z "$found" ] || fail "the installed program has a library search path:"$'\n'"$found"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null) || fail "cpack failed"
dpkg-deb -x "$work"/package/*.deb "$work/root"
found=$(search_paths "$work/root/usr/bin/KTW305")
[ -z "$found" ] || fail "the packaged program has a library search path:"$'\n'"$found"
echo "No library search path in ${#made[@]} programs of the build, the installed program or the packaged one"
