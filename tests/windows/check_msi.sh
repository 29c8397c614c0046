#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI installer as a Windows user meets it, in a Wine prefix of its own:
# a silent install puts every file of the ZIP into Program Files\KTW305,
# with the third-party notices, a Start-menu entry whose shortcut starts the
# program showing the start board, and one entry in the installed programs;
# an installer of the same version with other contents (a notice changed),
# another product, replaces it, and so does one of a higher version, made
# from the same build; the first one, older than that, is refused; a silent
# uninstall leaves no file, folder, shortcut or entry behind. The
# installer gives each file that carries a version resource its version:
# the program the project's, Qt's DLLs and plugins Qt's, winpthreads its
# own; the GCC runtime, libstdc++ and libgcc, carries none. The entry names
# where the program is installed. Installed, it shows its message boxes
# too: the error box of the program whose every tick fails, put beside it
# for that and taken away again; and it reads as a screen reader reads it,
# at 96 DPI.
#
#   check_msi.sh BUILD_DIR VERSION PUBLISHER END_TO_END_TEST QT_VERSION FAILING_TICK_PROGRAM SCREEN_READER_TEST
#                UIA_READER
. "$(dirname "$0")/../support/check.sh"
build=$1
version=$2
publisher=$3
endtoend=$4
qt_version=$5
failing_tick=$6
screen_reader=$7
uia_reader=$8
. "$(dirname "$0")/fresh_prefix.sh"

msi=$build/ktw305-$version-win64.msi
zip=$build/ktw305-$version-win64.zip
[ -f "$msi" ] || fail "no $(basename "$msi") in $build"
[ -f "$zip" ] || fail "no $(basename "$zip") in $build, to compare with"

# Wine's output goes to a file: processes it starts beside msiexec outlive
# it and would keep a pipe open.
wine_log=$work/wine.log
msiexec() { wine msiexec "$@" >>"$wine_log" 2>&1 || fail "msiexec $* failed: $(tail -n 5 "$wine_log")"; }
windows_path() { winepath -w "$1" 2>>"$wine_log"; }

drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files/KTW305"
start_menus=("$drive_c/ProgramData/Microsoft/Windows/Start Menu" "$drive_c/users")
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The Start-menu shortcuts named KTW305: in the common Start menu, where
# Windows puts those of an install for every user, or in a user's, where
# Wine puts them.
shortcuts() { find "${start_menus[@]}" -ipath '*Start Menu*' -iname 'KTW305*.lnk' 2>/dev/null; }
# The installed programs' entries named KTW305: their keys, and a value of
# the one entry.
entries() {
    wine reg query "$uninstall_key" /s 2>>"$wine_log" | tr -d '\r' \
        | awk '/^HKEY/ { key = $0 } /^ +DisplayName +REG_SZ +KTW305$/ { print key }'
}
entry_value() {
    wine reg query "$1" /v "$2" 2>>"$wine_log" | tr -d '\r' \
        | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

# The installer's File table: each file's name and its version.
msiinfo export "$msi" File | tail -n +4 | tr -d '\r' | awk -F'\t' '{ n = split($3, name, "|"); print name[n] "\t" $5 }' \
    | sort >"$work/versions.txt"
# The versions expected, as regular expressions.
exactly() { sed 's/[.]/[.]/g' <<<"$1"; }
while read -r file; do
    case "$file" in
    KTW305.exe) expected_version=$(exactly "$version.0") ;;
    Qt6*.dll | platforms/*.dll | styles/*.dll) expected_version=$(exactly "$qt_version.0") ;;
    libwinpthread-1.dll) expected_version='[0-9]+[.][0-9]+[.][0-9]+[.][0-9]+' ;;
    *.dll) expected_version= ;;
    *) continue ;;
    esac
    actual_version=$(awk -F'\t' -v name="${file##*/}" '$1 == name { print $2 }' "$work/versions.txt")
    [[ $actual_version =~ ^$expected_version$ ]] \
        || fail "the installer gives $file the version '$actual_version', not one of '$expected_version'"
done < <(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||')

wineboot --init >>"$wine_log" 2>&1 || fail "the Wine prefix could not be made"

echo "Installing $(basename "$msi")"
msiexec /i "$(windows_path "$msi")" /qn
[ -d "$installed" ] || fail "nothing installed in Program Files\\KTW305"
expected=$(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
actual=$(cd "$installed" && find . -type f -printf '%P\n' | sort)
[ "$actual" = "$expected" ] \
    || fail "the installed files differ from the ZIP's: $(diff <(echo "$expected") <(echo "$actual") | tr '\n' ' ')"
"$(dirname "$0")/check_notices.sh" "$installed" "${KTW305_QT_BUILD_OPTIONS:?}"

mapfile -t links < <(shortcuts)
[ ${#links[@]} = 1 ] || fail "not one Start-menu shortcut to KTW305 but ${#links[@]}: ${links[*]}"
# A shortcut keeps its target's path as the text of a Windows path.
strings -a -n 6 "${links[0]}" >"$work/shortcut.txt"
target=$(grep -i -m 1 '^[A-Z]:\\.*\\KTW305\.exe$' "$work/shortcut.txt") \
    || fail "the shortcut ${links[0]} does not point to a KTW305.exe"
program=$(winepath -u "$target" 2>>"$wine_log")
[ "$program" -ef "$installed/KTW305.exe" ] || fail "the shortcut points to $target, not to the installed KTW305.exe"
echo "The Start-menu shortcut starts $target"

mapfile -t keys < <(entries)
[ ${#keys[@]} = 1 ] || fail "not one installed program named KTW305 but ${#keys[@]}"
[ "$(entry_value "${keys[0]}" DisplayVersion)" = "$version" ] || fail "the installed program's version is not $version"
[ "$(entry_value "${keys[0]}" Publisher)" = "$publisher" ] || fail "the installed program's publisher is not $publisher"
location=$(entry_value "${keys[0]}" InstallLocation)
[ -n "$location" ] && [ "$(winepath -u "$location" 2>>"$wine_log")" -ef "$installed" ] \
    || fail "the installed program's location is '$location', not its folder in Program Files"
icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>>"$wine_log" | tr -d '\r' \
    | awk '$1 == "ProductIcon" { $1 = ""; $2 = ""; sub(/^ +/, ""); print }')
[ -n "$icon" ] && [ -s "$(winepath -u "$icon" 2>>"$wine_log")" ] || fail "the installed program has no icon"

# Wine's processes of the install know no display: they end, so that those
# of the program start on the end-to-end test's X server, and those of that
# X server end with it.
# A new wineserver then serves the test. It is kept running until it is
# ended here: one that ends by itself, a few seconds after its last client,
# can be leaving just as the program starts on a loaded machine (seen once
# with Wine 10, "recvmsg: Connection reset by peer").
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
cp "$failing_tick" "$installed/"
export KTW305_PROGRAM=$program KTW305_FAILING_TICK_PROGRAM=$installed/$(basename "$failing_tick") KTW305_LAUNCHER=wine
"$endtoend" windowAndBoardAtStart errorBoxIsModalAndStopsTheRing
# A new wineserver for the next test, on an X server of its own.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
KTW305_UIA_READER=$uia_reader "$screen_reader" "treeReadsAsTheScreenShows:scale 1" focusFollowsTabRoundTheButtons \
    boxReadsItsTitleTextAndOK
wineserver -k 2>/dev/null || true
wineserver -w
rm "$installed/$(basename "$failing_tick")"

# An installer's product code and package code.
product_code() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }'; }
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
# After an installer replaced what was installed: one entry, of its version
# and product code, KTW305.exe and one shortcut.
replaced_by() {
    local msi=$1 version=$2
    mapfile -t keys < <(entries)
    [ ${#keys[@]} = 1 ] || fail "after $(basename "$msi"), not one installed program named KTW305 but ${#keys[@]}"
    [ "$(entry_value "${keys[0]}" DisplayVersion)" = "$version" ] \
        || fail "after $(basename "$msi"), the installed version is not $version"
    [ "${keys[0]##*\\}" = "$(product_code "$msi")" ] \
        || fail "after $(basename "$msi"), the installed product is ${keys[0]##*\\}, not $(product_code "$msi")"
    [ -f "$installed/KTW305.exe" ] || fail "after $(basename "$msi"), KTW305.exe is not installed"
    [ "$(shortcuts | wc -l)" = 1 ] || fail "after $(basename "$msi"), not one Start-menu shortcut"
}

# The same version with other contents, one line added to the notices: it
# is another product and another package, and it replaces this one.
cmake --install "$build" --prefix "$work/other-tree" --strip >/dev/null || fail "the build could not be installed"
echo "A line that only this build's notices have" >>"$work/other-tree/THIRD-PARTY-NOTICES.txt"
mkdir "$work/other"
cmake -DKTW305_MSI_TREE="$work/other-tree" -DKTW305_MSI_FOLDER="$work/other" -P "$build/package-msi.cmake" >/dev/null \
    || fail "no installer of other contents could be made"
other=$work/other/$(basename "$msi")
[ "$(product_code "$other")" != "$(product_code "$msi")" ] \
    || fail "an installer of other contents has the same product code, $(product_code "$msi")"
[ "$(package_code "$other")" != "$(package_code "$msi")" ] \
    || fail "an installer of other contents has the same package code, $(package_code "$msi")"
echo "Installing $(basename "$msi") of other contents over it"
msiexec /i "$(windows_path "$other")" /qn
replaced_by "$other" "$version"
cmp -s "$installed/THIRD-PARTY-NOTICES.txt" "$work/other-tree/THIRD-PARTY-NOTICES.txt" \
    || fail "the installer of other contents left the first one's notices installed"

# The next version, packaged from the same build, replaces this one.
IFS=. read -r major minor patch <<<"$version"
next=$major.$minor.$((patch + 1))
cmake -DKTW305_MSI_VERSION="$next" -DKTW305_MSI_FOLDER="$work" -P "$build/package-msi.cmake" >/dev/null \
    || fail "no installer of version $next could be made"
echo "Installing ktw305-$next-win64.msi over it"
msiexec /i "$(windows_path "$work/ktw305-$next-win64.msi")" /qn
replaced_by "$work/ktw305-$next-win64.msi" "$next"

# The first installer, of an older version now, is refused, and leaves the
# newer one as it is.
echo "Installing $(basename "$msi") over $next"
! wine msiexec /i "$(windows_path "$msi")" /qn >>"$wine_log" 2>&1 || fail "$(basename "$msi") installs over $next"
replaced_by "$work/ktw305-$next-win64.msi" "$next"

echo "Uninstalling"
msiexec /x "$(windows_path "$work/ktw305-$next-win64.msi")" /qn
[ ! -e "$installed" ] || fail "left behind in Program Files: $(find "$installed" | tr '\n' ' ')"
[ -z "$(shortcuts)" ] || fail "Start-menu shortcuts left behind: $(shortcuts)"
[ -z "$(entries)" ] || fail "the installed programs still name KTW305"
own_key="HKLM\\Software\\$publisher\\KTW305"
! wine reg query "$own_key" >>"$wine_log" 2>&1 || fail "the registry still holds $own_key"
left=$(find "$drive_c/Program Files" "$drive_c/Program Files (x86)" "${start_menus[@]}" -iname '*ktw305*' 2>/dev/null)
[ -z "$left" ] || fail "left behind: $left"
echo "Installed, replaced by other contents, upgraded to $next, not downgraded, and uninstalled without a trace"
