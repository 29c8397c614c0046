#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The ZIP as a Windows user gets it: unpacked into an empty folder and
# started in a Wine prefix of its own, where neither Qt nor the
# compiler's runtime is on the path. It must hold the program, the plugins
# it loads and the third-party notices, every program and DLL stripped of
# its debugging information, and show its window with the start board and
# its message boxes: the error box of the program whose every tick fails,
# put beside it for that; and read as a screen reader reads it, at every
# scale.
#
#   check_zip.sh ZIP END_TO_END_TEST STYLE_PLUGIN FAILING_TICK_PROGRAM SCREEN_READER_TEST UIA_READER
#
# STYLE_PLUGIN: the style plugin of the Qt it was built with, as the ZIP
# holds it: styles/qwindowsvistastyle.dll of Qt 6.4,
# styles/qmodernwindowsstyle.dll of Qt 6.8.
. "$(dirname "$0")/../support/check.sh"
zip=$1
endtoend=$2
style_plugin=$3
failing_tick=$4
screen_reader=$5
uia_reader=$6
. "$(dirname "$0")/fresh_prefix.sh"

mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
program=$(find "$work/unpacked" -name KTW305.exe)
[ -n "$program" ] || fail "no KTW305.exe in $(basename "$zip")"
folder=$(dirname "$program")
for file in platforms/qwindows.dll "$style_plugin" Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll LICENSE; do
    [ -f "$folder/$file" ] || fail "not in the ZIP: $file"
done
while read -r binary; do
    ! x86_64-w64-mingw32-objdump -h "$folder/$binary" | grep -q ' \.debug_' \
        || fail "not stripped: $binary carries debugging information"
done < <(cd "$folder" && find . \( -name '*.exe' -o -name '*.dll' \) -printf '%P\n')
"$(dirname "$0")/check_notices.sh" "$folder" "${KTW305_QT_BUILD_OPTIONS:?}"
echo "$(basename "$zip"): $(cd "$folder" && find . -type f | sort | tr '\n' ' ')"

cp "$failing_tick" "$folder/"
export KTW305_PROGRAM=$program KTW305_FAILING_TICK_PROGRAM=$folder/$(basename "$failing_tick") KTW305_LAUNCHER=wine
"$endtoend" windowAndBoardAtStart errorBoxIsModalAndStopsTheRing
# Wine's processes of that test's X server end with it, before the next
# test starts its own.
wineserver -k 2>/dev/null || true
wineserver -w
KTW305_UIA_READER=$uia_reader "$screen_reader"
