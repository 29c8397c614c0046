#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The third-party notices of an installed or unpacked Windows program:
# THIRD-PARTY-NOTICES.txt names every DLL that the folder holds and each
# component below with its version and where its source is, and the
# licence files it points to are there. What a user needs to act on the
# LGPL is there too: the exact source packages, each with the address of
# Debian's snapshot archive, those the compiler's runtime was built with
# among them, as dpkg tells; every option Qt was built with, as the Qt
# build recorded them; and how to put other Qt DLLs in the place of each
# that the folder holds.
#
#   check_notices.sh FOLDER QT_BUILD_OPTIONS
#
# QT_BUILD_OPTIONS: the folder where the Qt build keeps its options and
# its toolchain file (build-options/ of tools/windows-qt's Qt).
. "$(dirname "$0")/../support/check.sh"
folder=$1
qt_build=$2
notices=$folder/THIRD-PARTY-NOTICES.txt
[ -s "$notices" ] || fail "no THIRD-PARTY-NOTICES.txt in $folder"

# The paragraph of a component: the one whose first line matches it.
entry() {
    awk -v RS= -v pattern="$1" '{ split($0, line, "\n"); if (tolower(line[1]) ~ pattern) print }' "$notices"
}
for component in 'qt [0-9]' zlib libpng freetype harfbuzz pcre2 'libstdc[+][+]' libgcc winpthreads; do
    text=$(entry "$component")
    [ -n "$text" ] || fail "the notices do not name $component"
    grep -Eq '^  Version: +[0-9]' <<<"$text" || fail "the notices give no version of $component"
    grep -Eq '^  Source: +[^ ]' <<<"$text" || fail "the notices do not say where the source of $component is"
    grep -Eq '^  Licence: +[^ ]' <<<"$text" || fail "the notices give no licence of $component"
done
# The sRGB colour profile in Qt6Gui.dll, which is data and has no version
# of its own.
profile=$(entry 'srgb colou?r profile')
[ -n "$profile" ] || fail "the notices do not name the sRGB colour profile"
grep -q 'International Color Consortium' <<<"$profile" || fail "the notices do not name the maker of the sRGB colour profile"
grep -Eq '^  Licence: +ICC ' <<<"$profile" || fail "the notices do not give the licence of the sRGB colour profile"
grep -Eq '^  Source: +src/3rdparty/icc in qt6-base ' <<<"$profile" || fail "the notices do not say where the sRGB colour profile is"

# A source package as the notices name it: by name and version, how apt
# fetches it, and its address in Debian's snapshot archive.
names_source() {
    local text=$1 package=$2 version=$3
    grep -qF "Debian's source package $package, version $version" <<<"$text" \
        && grep -qF "apt-get source $package=$version" <<<"$text" \
        && grep -qF "https://snapshot.debian.org/package/$package/${version//:/%3A}/" <<<"$text"
}
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
grep -qxF "  Source:    Debian's source package qt6-base, version $qt_version" "$notices" \
    && names_source "$(entry 'qt [0-9]')" qt6-base "$qt_version" \
    || fail "the notices do not name the qt6-base source that Qt was built from, with its addresses"
# Each runtime DLL: the source of the package that holds it, and each
# source that package was built with.
for runtime in 'libstdc[+][+]|libstdc++-6.dll' 'libgcc|libgcc_s_seh-1.dll' 'winpthreads|libwinpthread-1.dll'; do
    text=$(entry "${runtime%%|*}")
    dll=${runtime#*|}
    package=$(dpkg-query -S "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")")" | cut -d: -f1)
    names_source "$text" "$(dpkg-query -W -f='${source:Package}' "$package")" \
        "$(dpkg-query -W -f='${source:Version}' "$package")" \
        || fail "the notices do not name the source package of $dll, with its addresses"
    while read -r built_package built_version; do
        names_source "$text" "$built_package" "$built_version" \
            || fail "the notices do not name $built_package $built_version, which $package was built with"
    done < <(dpkg-query -W -f='${Built-Using}' "$package" | tr ',' '\n' | sed -n 's/^ *\([^ ]*\) (= \([^)]*\)).*/\1 \2/p')
done

# Every option that Qt was configured with, and every setting of its
# toolchain file.
built=$(sed -n '/^How Qt was built$/,/^Using other Qt DLLs$/p' "$notices")
[ -n "$built" ] || fail "the notices do not say how Qt was built"
[ -s "$qt_build/options.txt" ] || fail "no options in $qt_build"
while read -r option; do
    grep -qF -- "$option" <<<"$built" || fail "the notices do not name Qt's option $option"
done <"$qt_build/options.txt"
while read -r setting; do
    grep -qxF -- "    $setting" <<<"$built" || fail "the notices do not give the toolchain's $setting"
done < <(grep -v '^#' "$qt_build/toolchain.cmake" | grep .)

# How to use other Qt DLLs, naming every Qt DLL and plugin of the folder.
replacing=$(sed -n '/^Using other Qt DLLs$/,$p' "$notices")
[ -n "$replacing" ] || fail "the notices do not say how to use other Qt DLLs"
while read -r dll; do
    grep -qF "${dll//\//\\}" <<<"$replacing" || fail "the notices do not say how to replace $dll"
done < <(cd "$folder" && find . \( -name 'Qt6*.dll' -o -path './platforms/*' -o -path './styles/*' \) -printf '%P\n')

while read -r dll; do
    grep -qF "$dll" "$notices" || fail "the notices do not name $dll"
done < <(cd "$folder" && find . -name '*.dll' -printf '%P\n')
for license in $(grep -o 'licenses/[^ ,)]*' "$notices" | sort -u); do
    [ -s "$folder/$license" ] || fail "the notices point to $license, which is not there"
done
echo "Third-party notices of $folder: $(grep -c '^  Version:' "$notices") components, $(ls "$folder/licenses" | wc -l) licence files"
