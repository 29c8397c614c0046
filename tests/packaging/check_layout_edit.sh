#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# After the window's layout is edited, as in Qt Designer, one build is
# enough: the program that it makes has the new layout. Tried on a scratch
# copy of the sources, with a caption changed.
#
#   check_layout_edit.sh SOURCE_DIR
. "$(dirname "$0")/../support/check.sh"
source=$1

mkdir "$work/source"
cp -r "$source/CMakeLists.txt" "$source/CHANGELOG.md" "$source/LICENSE" "$source/cmake" "$source/src" "$source/resources" \
    "$work/source/"
cmake -S "$work/source" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/build" >/dev/null
grep -q '<string>Quit</string>' "$work/source/src/ktw305u1.ui" || fail "the layout has no Quit button to edit"
! grep -qa 'Leave at once' "$work/build/KTW305" || fail "the program holds the new caption before the edit"

sed -i 's|<string>Quit</string>|<string>Leave at once</string>|' "$work/source/src/ktw305u1.ui"
cmake --build "$work/build" >/dev/null
grep -qa 'Leave at once' "$work/build/KTW305" || fail "one build after the layout's edit left the program as it was"
echo "One build after an edit of the layout makes a program with the new layout"
