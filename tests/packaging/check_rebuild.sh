#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The packages rebuild to the same bytes: the source tree, copied anew (its
# files of the time of the copy) into another folder, is built there as the
# build at hand was, without its tests, and packaged again; each package
# must be the first one byte for byte. The second build folder stands to
# the copy where the first stands to the source (build/ in it, say): the
# sources' paths as the build writes them (moc's includes) are relative to
# it. On a difference it says where: the
# package's first differing byte, then the files inside it that differ and
# their first differing bytes, and diffoscope's report where diffoscope is
# installed.
#
#   check_rebuild.sh SOURCE_DIR BUILD_DIR PACKAGE... -- CONFIGURE_OPTION...
#
# A PACKAGE is a .deb or a .zip that CPack made, or an .msi that the msi
# target's script made, in the build at hand; the configure options are
# that build's (its generator, build type, toolchain file, Qt).
. "$(dirname "$0")/../support/check.sh"
source=$1
build=$2
shift 2
packages=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    packages+=("$1")
    shift
done
[ "${1:-}" = -- ] || fail "no -- before the configure options"
shift
[ ${#packages[@]} -gt 0 ] || fail "no package given"

# What a package holds, unpacked, for the files to be compared one by one:
# an installer's files, its summary and its tables.
unpack() {
    local package=$1 folder=$2
    mkdir -p "$folder"
    case "$package" in
    *.deb) dpkg-deb -R "$package" "$folder" ;;
    *.zip) unzip -q "$package" -d "$folder" ;;
    *.msi)
        msiextract -C "$folder/files" "$package" >/dev/null
        msiinfo suminfo "$package" >"$folder/summary.txt"
        mkdir "$folder/tables"
        for table in $(msiinfo tables "$package"); do
            msiinfo export "$package" "$table" >"$folder/tables/$table.idt"
        done
        ;;
    esac
}
# Where two files first differ: "byte N" (counting from 1), or where the
# shorter ends.
first_difference() {
    cmp "$1" "$2" 2>&1 | sed -E 's/.* differ: (byte [0-9]+).*/\1/; s/^cmp: EOF on ([^ ]*) after (byte [0-9]+).*/after \2, where \1 ends/'
}
differences() {
    local first=$1 second=$2 name
    unpack "$first" "$work/first"
    unpack "$second" "$work/second"
    while read -r name; do
        if [ -f "$work/first/$name" ] && [ -f "$work/second/$name" ]; then
            echo "$name: differs from $(first_difference "$work/first/$name" "$work/second/$name")"
        elif [ ! -e "$work/second/$name" ]; then
            echo "$name: in the first only"
        else
            echo "$name: in the rebuilt one only"
        fi
    done < <(diff -rq "$work/first" "$work/second" 2>&1 \
        | sed -E "s|^Files $work/first/(.*) and .* differ$|\1|; s|^Only in $work/first/?(.*): (.*)$|\1/\2|; s|^Only in $work/second/?(.*): (.*)$|\1/\2|; s|^/||")
    if command -v diffoscope >/dev/null; then
        diffoscope "$first" "$second" || true
    fi
}

second_build=$(realpath -m "$work/source/$(realpath -m --relative-to="$source" "$build")")
echo "Building again from a copy of $source, in $second_build"
mkdir "$work/source"
(cd "$source" && find . -mindepth 1 -maxdepth 1 ! -name .git ! -name 'build*' -exec cp -r {} "$work/source/" \;)
cmake -S "$work/source" -B "$second_build" -DBUILD_TESTING=OFF "$@" >"$work/configure.log" 2>&1 \
    || fail "the second build does not configure: $(tail -n 20 "$work/configure.log")"
cmake --build "$second_build" --target KTW305 >"$work/build.log" 2>&1 \
    || fail "the second build fails: $(tail -n 20 "$work/build.log")"

for first in "${packages[@]}"; do
    [ -f "$first" ] || fail "no $first to compare with"
    name=$(basename "$first")
    case "$name" in
    *.deb) made=(cpack -G DEB --config "$second_build/CPackConfig.cmake" -B "$second_build") ;;
    *.zip) made=(cpack -G ZIP --config "$second_build/CPackConfig.cmake" -B "$second_build") ;;
    *.msi) made=(cmake -P "$second_build/package-msi.cmake") ;;
    *) fail "$name: neither a .deb, a .zip nor an .msi" ;;
    esac
    (cd "$second_build" && "${made[@]}") >"$work/package.log" 2>&1 \
        || fail "$name could not be made again: $(tail -n 20 "$work/package.log")"
    second=$second_build/$name
    [ -f "$second" ] || fail "the second build made no $name"
    if ! cmp -s "$first" "$second"; then
        echo "$name differs when rebuilt, from $(first_difference "$first" "$second"); inside it:" >&2
        differences "$first" "$second" >&2
        fail "$name is not the same when rebuilt in another folder"
    fi
    # Beside each package, the record of what the build was made with,
    # ending with the package's size and digest.
    record=$first.buildinfo
    [ -f "$record" ] || fail "no $(basename "$record") beside $name"
    grep -q '^ cmake (= ' "$record" || fail "$(basename "$record") does not name the CMake the build was made with"
    [ "$(tail -n 1 "$record")" = " $(sha256sum <"$first" | cut -d ' ' -f 1) $(stat -c %s "$first") $name" ] \
        || fail "$(basename "$record") does not end with $name's size and digest"
    echo "$name: the same $(stat -c %s "$first") bytes when rebuilt, made with $(grep -c '^ .* (= ' "$record") packages"
done
