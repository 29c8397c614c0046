#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What `cmake --install` puts under a prefix, and what the Debian package
# holds and declares, checked as a packager would, and as Debian's own
# tools judge it: lintian, at its most demanding, with no tag let through;
# appstreamcli on the AppStream metadata; man on the manual page. Each
# gives the program's summary, the project's DESCRIPTION.
#
#   check_install.sh BUILD_DIR SOURCE_DIR PUBLISHER SUMMARY ICON_SIZES...
# with the sizes of the icon's theme from cmake/icon-sizes.cmake.
. "$(dirname "$0")/../support/check.sh"
build=$1
source=$2
publisher=$3
summary=$4
shift 4
[ -n "$summary" ] || fail "no summary given"
[ $# -gt 0 ] || fail "no icon sizes given"

reversed=$(tr . '\n' <<<"$publisher" | tac | paste -sd .)
metainfo=share/metainfo/$reversed.ktw305.metainfo.xml
expected=(bin/KTW305 share/applications/ktw305.desktop share/icons/hicolor/scalable/apps/ktw305.svg
          "$metainfo" share/man/man1/KTW305.1.gz share/doc/ktw305/copyright share/doc/ktw305/changelog.gz)
# The icon's files in the source tree, which the copyright file must cover.
icon_sources=(resources/icons/ktw305.svg)
for size in "$@"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/ktw305.png")
    icon_sources+=("resources/icons/hicolor/${size}x${size}/apps/ktw305.png")
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in "${expected[@]}"; do
    [ -f "$work/prefix/$file" ] || fail "not installed: $file"
done
[ -x "$work/prefix/bin/KTW305" ] || fail "the installed program is not executable"
# desktop-file-validate exits 0 on some errors ("will be fatal in the
# future") and on warnings and hints: whatever it says is a fault.
validate_output=$(desktop-file-validate "$work/prefix/share/applications/ktw305.desktop" 2>&1) \
    || fail "the desktop entry does not validate:"$'\n'"$validate_output"
[ -z "$validate_output" ] || fail "desktop-file-validate finds fault with the desktop entry:"$'\n'"$validate_output"
grep -q '^# SPDX-License-Identifier: MIT' "$work/prefix/share/applications/ktw305.desktop" \
    || fail "the desktop entry does not name its licence"
# The desktop entry as a launcher reads it: the program it starts, with
# no terminal beside it, under an icon that the icon theme holds at every
# size (a name, which the theme looks up, not a file).
entry() { sed -n "s/^$1=//p" "$work/prefix/share/applications/ktw305.desktop"; }
[ -x "$work/prefix/bin/$(entry Exec)" ] || fail "the desktop entry starts $(entry Exec), which is not installed"
[ "$(entry Comment)" = "$summary" ] || fail "the desktop entry's Comment is \"$(entry Comment)\", not the summary"
[ "$(entry Terminal)" = false ] || fail "the desktop entry opens a terminal beside the program (Terminal=$(entry Terminal))"
icon=$(entry Icon)
[ -f "$work/prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] \
    || fail "the desktop entry's icon \"$icon\" is no icon of the theme's"
for size in "$@"; do
    png=$work/prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "the desktop entry's icon \"$icon\" is not installed at ${size} x ${size}"
    # A PNG's width and height, each four bytes, big-endian, at byte 16.
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$width x $height" = "$size x $size" ] \
        || fail "share/icons/hicolor/${size}x${size}/apps/$icon.png is $width x $height pixels"
done

# Every icon the tree holds is installed where it lies in the tree, and is
# of the size its folder names: read from resources/icons/, not from the
# list of sizes that the build installs.
tree_icons=$(cd "$source/resources/icons" && find hicolor -type f | sort)
[ -n "$tree_icons" ] || fail "resources/icons/hicolor holds no icon"
while read -r file; do
    [ -f "$work/prefix/share/icons/$file" ] || fail "resources/icons/$file is not installed as share/icons/$file"
    size=$(cut -d/ -f2 <<<"$file")
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$work/prefix/share/icons/$file")
    [ "${width}x$height" = "$size" ] || fail "share/icons/$file is $width x $height pixels"
done <<<"$tree_icons"

# The copyright file, in Debian's machine-readable format: each paragraph's
# Files name files of the source tree, a paragraph other than the one for
# every file names the icon's, and the licence is LICENSE's, word for word.
copyright=$work/prefix/share/doc/ktw305/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
    || fail "the copyright file is not in Debian's machine-readable format"
sources=$(cd "$source" && find . \( -name .git -o -name 'build*' \) -prune -o -type f -printf '%P\n')
covers() { # covers PATTERN FILE: whether a Files pattern matches a file
    # shellcheck disable=SC2053 # the pattern is a pattern
    [[ $2 == $1 ]]
}
set -f
patterns=$(awk -v RS= '/^Files:/ { sub(/^Files: */, ""); sub(/\n.*/, ""); print }' "$copyright")
[ -n "$patterns" ] || fail "the copyright file has no Files paragraph"
for pattern in $patterns; do
    found=false
    while read -r file; do
        if covers "$pattern" "$file"; then found=true && break; fi
    done <<<"$sources"
    $found || fail "the copyright file's Files pattern $pattern names no file of the source tree"
done
for file in "${icon_sources[@]}"; do
    found=false
    for pattern in $patterns; do
        if [ "$pattern" != '*' ] && covers "$pattern" "$file"; then found=true; fi
    done
    $found || fail "the copyright file has no paragraph for the icon's $file"
done
set +f
# A field's lines after its first start with one space, and an empty line
# of the text is " .".
awk -v RS= '/^License: Expat\n/ && !/^Files:/' "$copyright" | tail -n +2 | sed -E 's/^ \.$//; t; s/^ ([^ ])/\1/' \
    >"$work/licence"
tail -n +5 "$source/LICENSE" | diff - "$work/licence" >&2 || fail "the copyright file's Expat licence is not LICENSE's"

# Every licence that a paragraph names by its short name has a License
# paragraph of its own, and is a name that Debian gives one: those of
# copyright-format 1.0's table of short names, each with a version or
# none, and "+" for that version or later.
debian_licences=" public-domain Apache Artistic BSD-2-clause BSD-3-clause BSD-4-clause ISC CC-BY CC-BY-SA CC-BY-ND \
CC-BY-NC CC-BY-NC-SA CC-BY-NC-ND CC0 CDDL CPL EFL Expat GPL LGPL GFDL GFDL-NIV LPPL MPL Perl Python QPL W3C Zlib Zope "
standalone=$(awk -v RS= '/^License:/ { sub(/^License: */, ""); sub(/\n.*/, ""); print }' "$copyright")
# Each paragraph's Files (none for a License paragraph) and the licences
# its License field names, one a line.
awk -v RS= '{
    files = "License"
    if (match($0, /(^|\n)Files: *[^\n]*/)) { files = substr($0, RSTART, RLENGTH); sub(/^\n/, "", files) }
    if (match($0, /(^|\n)License: *[^\n]*/)) {
        licence = substr($0, RSTART, RLENGTH); sub(/^\n?License: */, "", licence)
        gsub(/ with [^,]* exception/, "", licence); gsub(/,? +(or|and) +|, +/, "\n", licence)
        n = split(licence, names, "\n")
        for (i = 1; i <= n; i++) print files "\t" names[i]
    }
}' "$copyright" >"$work/licences"
[ -s "$work/licences" ] || fail "the copyright file names no licence"
while IFS=$'\t' read -r files name; do
    grep -qxF "$name" <<<"$standalone" \
        || fail "the copyright file's $files paragraph names the licence \"$name\", which has no License paragraph"
    unversioned=$name
    if [[ $name =~ ^(.+)-[0-9][0-9.]*\+?$ ]]; then unversioned=${BASH_REMATCH[1]}; fi
    [[ $debian_licences == *" $unversioned "* ]] \
        || fail "the copyright file's $files paragraph names the licence \"$name\", which is no short name of Debian's"
done <"$work/licences"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null) || fail "cpack failed"
package=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb -c "$package")
for file in "${expected[@]}"; do
    grep -q "\./usr/$file\$" <<<"$contents" || fail "not in the package: /usr/$file"
done
[ "$(dpkg-deb -f "$package" Package)" = ktw305 ] || fail "the package is not named ktw305"
version=$(dpkg-deb -f "$package" Version)
depends=$(dpkg-deb -f "$package" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "the package does not depend on Qt Widgets: $depends"
grep -q 'libc6' <<<"$depends" || fail "the package does not depend on the C library: $depends"
grep -q 'qt6-qpa-plugins' <<<"$depends" || fail "the package does not depend on Qt's platform plugins: $depends"
grep -q 'qt6-wayland' <<<"$depends" || fail "the package does not depend on Qt's Wayland plugin: $depends"
[ "$(dpkg-deb -f "$package" Description | head -n 1)" = "$summary" ] \
    || fail "the package's summary is \"$(dpkg-deb -f "$package" Description | head -n 1)\", not the project's"
maintainer=$(dpkg-deb -f "$package" Maintainer)
[[ "$maintainer" == *"@$publisher>" ]] || fail "the package's maintainer is not at $publisher: $maintainer"

# Debian's checker: any tag it gives, of any level, fails.
lintian_output=$(lintian --display-info --display-experimental --pedantic \
    --fail-on error,warning,info,pedantic,experimental,override "$package" 2>/dev/null) \
    || fail "lintian finds fault with the package:"$'\n'"$lintian_output"
[ -z "$lintian_output" ] || fail "lintian finds fault with the package:"$'\n'"$lintian_output"

# The tree the package installs.
dpkg-deb -x "$package" "$work/root"
usr=$work/root/usr
for file in share/doc/ktw305/changelog.gz share/man/man1/KTW305.1.gz; do
    # The gzip header: no file name (flags 00), no time, the most compression (02).
    [ "$(od -An -tx1 -N10 "$usr/$file" | tr -d ' ')" = 1f8b0800000000000203 ] \
        || fail "$file is not compressed as gzip -9n does"
done
# The AppStream metadata and the tree, with every note the validator has,
# and none found; the releases' newest is the package's version, and the
# desktop entry it launches is installed.
for validation in "validate --no-net --pedantic $usr/$metainfo" "validate-tree --no-net --pedantic $work/root"; do
    # shellcheck disable=SC2086 # the command and its arguments
    appstream_output=$(appstreamcli $validation 2>&1) || fail "appstreamcli $validation fails:"$'\n'"$appstream_output"
    ! grep -q '^ *[EWIP]: ' <<<"$appstream_output" || fail "appstreamcli $validation notes:"$'\n'"$appstream_output"
done
newest=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$usr/$metainfo")
[ "$newest" = "$version" ] || fail "the AppStream metadata's newest release is $newest, the package's version $version"
appstream_summary=$(xmllint --xpath 'string(/component/summary)' "$usr/$metainfo")
[ "$appstream_summary" = "$summary" ] || fail "the AppStream summary is \"$appstream_summary\", not the project's"
# The package's extended description and the AppStream one: the same
# words, paragraph by paragraph.
dpkg-deb -f "$package" Description | tail -n +2 | sed -E 's/^ \.$//; s/^ //' | awk -v RS= '{ $1 = $1; print }' \
    >"$work/package-description"
paragraphs=$(xmllint --xpath 'count(/component/description/p)' "$usr/$metainfo")
for ((p = 1; p <= paragraphs; p++)); do
    printf '%s\n' "$(xmllint --xpath "normalize-space(/component/description/p[$p])" "$usr/$metainfo")"
done >"$work/appstream-description"
diff "$work/package-description" "$work/appstream-description" >&2 \
    || fail "the package's extended description and the AppStream one differ"
launchable=$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$usr/$metainfo")
[ -f "$usr/share/applications/$launchable" ] || fail "the AppStream metadata launches $launchable, which is not installed"
# The changelog, as Debian's tools read it, is of this version.
zcat "$usr/share/doc/ktw305/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" --show-field Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version, the package's version $version"
# The manual page, formatted as man formats it for an 80-column terminal.
man_warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$usr/share/man/man1/KTW305.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man warns about the manual page:"$'\n'"$man_warnings"
# Its NAME gives the summary, after the dash that man draws.
man_name=$(MANWIDTH=200 man -E UTF-8 -P cat -l "$usr/share/man/man1/KTW305.1.gz" 2>/dev/null | sed -n '/^NAME/{n;s/^ *//;p;q}')
[[ $man_name == *"KTW305 "*" $summary" ]] \
    || fail "the manual page's NAME is \"$man_name\", not the summary"

# Every period that a shipped text gives is the program's tick, as the
# tests know it (Expected::cTickPeriod); the manual page as man shows it.
tick=$(sed -nE 's/^constexpr int cTickPeriod = ([0-9]+);$/\1/p' "$source/tests/support/expected.h")
[ -n "$tick" ] || fail "tests/support/expected.h gives no cTickPeriod"
shipped_periods() { # shipped_periods WHAT: the periods of the text on standard input, of which it gives one at least
    local periods period
    periods=$(grep -oE '[0-9]+[[:space:]]*(ms|milliseconds?)\b' | grep -oE '^[0-9]+') || fail "$1 gives no period"
    for period in $periods; do
        [ "$period" = "$tick" ] || fail "$1 gives a period of $period ms, where the program's tick is $tick ms"
    done
}
MANWIDTH=80 man -E UTF-8 -P cat -l "$usr/share/man/man1/KTW305.1.gz" 2>/dev/null | shipped_periods "the manual page"
dpkg-deb -f "$package" Description | shipped_periods "the package's description"
xmllint --xpath 'string(/component/description)' "$usr/$metainfo" | shipped_periods "the AppStream description"
echo "Installed tree and package as they should be: $(basename "$package"), Depends: $depends"
