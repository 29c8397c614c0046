#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What `cmake --install` puts under a prefix, and what the Debian package
# holds and declares, checked as a packager would.
#
#   check_install.sh BUILD_DIR SOURCE_DIR PUBLISHER ICON_SIZES...
# with the sizes of the icon's theme from cmake/icon-sizes.cmake.
. "$(dirname "$0")/../support/check.sh"
build=$1
source=$2
publisher=$3
shift 3
[ $# -gt 0 ] || fail "no icon sizes given"

desktop-file-validate "$source/resources/linux/ktw305.desktop" || fail "the desktop entry does not validate"

expected=(bin/KTW305 share/applications/ktw305.desktop share/icons/hicolor/scalable/apps/ktw305.svg
          share/doc/ktw305/copyright)
for size in "$@"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/ktw305.png")
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in "${expected[@]}"; do
    [ -f "$work/prefix/$file" ] || fail "not installed: $file"
done
[ -x "$work/prefix/bin/KTW305" ] || fail "the installed program is not executable"
grep -q '^MIT License' "$work/prefix/share/doc/ktw305/copyright" || fail "the copyright file does not name the MIT licence"
grep -q '^# SPDX-License-Identifier: MIT' "$work/prefix/share/applications/ktw305.desktop" \
    || fail "the desktop entry does not name its licence"
exec_line=$(grep '^Exec=' "$work/prefix/share/applications/ktw305.desktop")
[ -x "$work/prefix/bin/${exec_line#Exec=}" ] || fail "the desktop entry starts ${exec_line#Exec=}, which is not installed"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null) || fail "cpack failed"
package=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb -c "$package")
for file in "${expected[@]}"; do
    grep -q "\./usr/$file\$" <<<"$contents" || fail "not in the package: /usr/$file"
done
[ "$(dpkg-deb -f "$package" Package)" = ktw305 ] || fail "the package is not named ktw305"
depends=$(dpkg-deb -f "$package" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "the package does not depend on Qt Widgets: $depends"
grep -q 'libc6' <<<"$depends" || fail "the package does not depend on the C library: $depends"
grep -q 'qt6-qpa-plugins' <<<"$depends" || fail "the package does not depend on Qt's platform plugins: $depends"
grep -q 'qt6-wayland' <<<"$depends" || fail "the package does not depend on Qt's Wayland plugin: $depends"
maintainer=$(dpkg-deb -f "$package" Maintainer)
[[ "$maintainer" == *"@$publisher>" ]] || fail "the package's maintainer is not at $publisher: $maintainer"
echo "Installed tree and package as they should be: $(basename "$package"), Depends: $depends"
