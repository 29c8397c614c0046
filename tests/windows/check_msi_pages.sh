#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI installer opened as a person opens it, with its pages, on an X
# server of its own under a window manager, in a Wine prefix of its own,
# and walked with the keyboard alone: the first page shows the licence and
# installs nothing until it is accepted, not even on Return, which presses
# the page's default button, Install, disabled until then; Alt+A ticks its
# check box, then Alt+I presses Install; the progress page shows; the last
# page is closed with Return. What is installed then is what a silent
# install of the same installer puts there: the same files, the same
# Start-menu entry, the same entry in the installed programs.
#
#   check_msi_pages.sh MSI WATCH_PAGES_EXE WINDOW_MANAGER
. "$(dirname "$0")/../support/check.sh"
msi=$1
watcher=$2
window_manager=$3
. "$(dirname "$0")/fresh_prefix.sh"
[ -f "$msi" ] || fail "no $msi"

wine_log=$work/wine.log
windows_path() { winepath -w "$1" 2>>"$wine_log"; }
drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files/KTW305"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# An X server and the window manager, which end with the check.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")
"$window_manager" >"$work/window-manager.log" 2>&1 &
manager=$!
cleanup() {
    wineserver -k 2>/dev/null || true
    kill "$manager" "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The prefix, then a wineserver for the rest, which stays until the end.
wineboot --init >>"$wine_log" 2>&1 || fail "the Wine prefix could not be made"
wineserver -w
wineserver -p

# The pages as the watcher records them, and the last one shown.
pages=$work/pages.txt
last_page() { awk -v RS= 'END { print }' "$pages"; }
# Waits until the page shown holds a line that matches, and prints it.
wait_for() {
    local what=$1 pattern=$2 line
    for _ in $(seq 1800); do
        line=$(last_page | grep -E -i -m 1 -- "$pattern") && { echo "$line"; return; }
        kill -0 "$installer" 2>/dev/null || fail "the installer ended before $what showed"
        sleep 0.1
    done
    fail "$what did not show; the page shown: $(last_page | tr '\n' ' ')"
}
# Presses keys in the installer's window.
press() {
    local window
    window=$(xdotool search --sync --name '^KTW305 Setup$' | head -n 1)
    xdotool windowactivate --sync "$window" key "$@"
}

: >"$pages"
wine "$watcher" "KTW305 Setup" "$(windows_path "$pages")" >>"$wine_log" 2>&1 &
watching=$!
wine msiexec /i "$(windows_path "$msi")" >>"$wine_log" 2>&1 &
installer=$!

echo "The first page: the licence"
wait_for "the first page" 'Please read the KTW305 License Agreement\|' >/dev/null
last_page | grep -q 'Permission is hereby granted' || fail "the first page does not show the licence: $(last_page)"
box=$(wait_for "the licence's check box" '^Button\|.*\|I &?accept the terms in the License Agreement\|')
install=$(wait_for "the Install button" '^Button\|.*\|&?Install\|')
[[ $box == *'|unchecked' ]] || fail "the licence is accepted before it is read: $box"
[[ $install == *'|disabled|'* ]] || fail "Install can be pressed before the licence is accepted: $install"
# An access key is the letter after an ampersand.
[[ $box == *'|I &accept '* ]] || fail "the check box has no access key A: $box"
[[ $install == *'|&Install|'* ]] || fail "Install has no access key I: $install"

echo "Return, before the licence is accepted, then Alt+A"
# The installer takes the keys in turn: the box ticked by the second shows
# that the first left the page where it was.
press Return alt+a
shown=$(wait_for "the licence accepted, or the next page" \
    '^Button\|.*\|I &accept the terms in the License Agreement\|.*\|checked$|Installing KTW305\||Completed the KTW305')
[[ $shown == Button* ]] || fail "Return installed before the licence was accepted: $shown"
[ ! -e "$installed" ] || fail "Return installed before the licence was accepted: $(ls "$installed")"
wait_for "Install, once the licence is accepted" '^Button\|.*\|&Install\|enabled\|' >/dev/null
press alt+i

echo "The progress page, then the last page"
wait_for "the last page" 'Completed the KTW305 Setup Wizard\|' >/dev/null
grep -q 'Installing KTW305|' "$pages" || fail "no progress page showed"
# Return presses the page's default button, Finish.
press Return
for _ in $(seq 1800); do kill -0 "$installer" 2>/dev/null || break; sleep 0.1; done
kill -0 "$installer" 2>/dev/null && fail "the installer goes on after Finish"
wait "$installer" || fail "the installer ended with status $?: $(tail -n 5 "$wine_log")"
wait "$watching" || true

# What an install leaves: every file with its contents, the Start-menu
# shortcuts, and the installed programs' entry of KTW305 with its values,
# but for the date, which may differ.
state() {
    [ -d "$installed" ] || { echo "nothing installed"; return; }
    (cd "$installed" && find . -type f -exec sha256sum {} + | sort -k 2)
    find "$drive_c" -ipath '*Start Menu*' -iname 'KTW305*.lnk' -printf '%P\n' | sort
    wine reg query "$uninstall_key" /s 2>>"$wine_log" | tr -d '\r' \
        | awk '/^HKEY/ { key = $0 } /^ +DisplayName +REG_SZ +KTW305$/ { print key }' \
        | while read -r key; do wine reg query "$key" 2>>"$wine_log" | tr -d '\r' | grep -v InstallDate; done
}
state >"$work/with-pages.txt"
grep -q 'KTW305.exe$' "$work/with-pages.txt" || fail "the installer with pages installed no KTW305.exe"
wine msiexec /x "$(windows_path "$msi")" /qn >>"$wine_log" 2>&1 || fail "the uninstall failed"
wine msiexec /i "$(windows_path "$msi")" /qn >>"$wine_log" 2>&1 || fail "the silent install failed"
state >"$work/silent.txt"
diff "$work/silent.txt" "$work/with-pages.txt" >"$work/difference.txt" \
    || fail "the installer with pages installed otherwise than the silent one: $(cat "$work/difference.txt")"
echo "Installed through its pages, as the silent install installs: $(grep -c '^[0-9a-f]\{64\} ' "$work/silent.txt") files"
