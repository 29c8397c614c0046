#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CHANGELOG.md as the configuration turns it into the Debian changelog, the
# AppStream releases and the years of the copyright, tried on a scratch copy
# of the sources with the changelogs of changelogs/ in its place (@VERSION@
# in them stands for the project's version): one with every part that the
# conversion leaves out, escapes or carries over, and faulty ones, each of
# which must stop the configuration with what is wrong.
#
#   check_changelog.sh SOURCE_DIR VERSION
. "$(dirname "$0")/../support/check.sh"
source=$1
version=$2
fixtures=$(dirname "$0")/changelogs

mkdir "$work/source"
cp -r "$source/CMakeLists.txt" "$source/LICENSE" "$source/cmake" "$source/src" "$source/resources" "$work/source/"
use() { sed "s/@VERSION@/$version/g" "$fixtures/$1" >"$work/source/CHANGELOG.md"; }
configure() { cmake -S "$work/source" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF 2>&1; }

# Each faulty changelog, and what the configuration says of it.
faults=(
    "stale-version.md|CHANGELOG.md: the newest release is 0.9.0, the project's version $version"
    "loose-change.md|CHANGELOG.md:5: neither a heading nor a change"
    "empty-release.md|CHANGELOG.md: release $version lists no change"
    "bad-heading.md|CHANGELOG.md:3: not a release heading"
)
for fault in "${faults[@]}"; do
    fixture=${fault%%|*}
    expected=${fault#*|}
    use "$fixture"
    if output=$(configure); then
        fail "$fixture: the configuration went through"
    fi
    # CMake wraps its messages' lines.
    grep -qF -- "$expected" <<<"$(tr -s ' \n' ' ' <<<"$output")" \
        || fail "$fixture: the configuration does not say \"$expected\":"$'\n'"$output"
done

use releases.md
output=$(configure) || fail "releases.md: the configuration failed:"$'\n'"$output"
linux=$work/build/linux

# The Debian changelog: the two releases, the newest first, each with its
# date as Debian writes it, their text as it stands, and nothing else.
entries=$(dpkg-parsechangelog -l "$linux/changelog" --all --format rfc822 | grep -E '^(Version|Date):')
[ "$entries" = "Version: $version
Date: Fri, 25 Dec 2026 00:00:00 +0000
Version: 0.9.0
Date: Mon, 30 Jun 2025 00:00:00 +0000" ] || fail "the Debian changelog's entries are not the releases:"$'\n'"$entries"
for line in '  * Added:' '    - A change whose text holds what XML escapes: <, > & "quotes"; and a' \
    '      semicolon, on its second line.' '  * Fixed:' '    - A fix.' '  * Changed:' '    - An older change.'; do
    grep -qxF -- "$line" "$linux/changelog" || fail "the Debian changelog lacks the line \"$line\""
done
metainfo=$(ls "$linux"/*.metainfo.xml)
for left_out in 'not a change' 'not released yet' 'example.org/compare'; do
    ! grep -qF "$left_out" "$linux/changelog" "$metainfo" || fail "\"$left_out\" was not left out"
done

# The AppStream releases: well-formed, as the validator reads them, and the
# same two.
appstream_output=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) \
    || fail "appstreamcli finds fault with the metadata:"$'\n'"$appstream_output"
! grep -q '^ *[EWIP]: ' <<<"$appstream_output" || fail "appstreamcli notes:"$'\n'"$appstream_output"
releases=$(grep -o '<release [^>]*>' "$metainfo")
[ "$releases" = "<release version=\"$version\" date=\"2026-12-25\">
<release version=\"0.9.0\" date=\"2025-06-30\">" ] || fail "the AppStream releases are not the changelog's:"$'\n'"$releases"
change=$(xmllint --xpath 'string(/component/releases/release[1]/description/ul[1]/li[1])' "$metainfo")
[ "$change" = 'A change whose text holds what XML escapes: <, > & "quotes"; and a semicolon, on its second line.' ] \
    || fail "the AppStream release does not hold the change as written: $change"

# The copyright runs from the first release's year to the newest's, and the
# manual page bears the newest release's date.
grep -qx 'Copyright: 2025-2026 The KTW305 developers' "$linux/copyright" \
    || fail "the copyright file's years are not those of the releases:"$'\n'"$(grep '^Copyright:' "$linux/copyright")"
grep -q "^\.TH KTW305 1 2026-12-25 \"KTW305 $version\"" "$linux/KTW305.1" \
    || fail "the manual page does not bear the newest release's date and version"
echo "CHANGELOG.md carried into the Debian changelog, the AppStream releases, the copyright and the manual page"
