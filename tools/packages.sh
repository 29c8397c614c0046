# SPDX-License-Identifier: MIT
# Sourced by the other scripts: the Debian packages KTW305 needs, and a way
# to install those that are missing.

# To build the program and run it, on X and on Wayland, and to package it:
# what tools/run installs. dpkg-dev's dpkg-buildflags gives the flags
# Debian hardens its own programs with, which the build takes
# (cmake/debian-build-flags.cmake), and without which it does not
# configure but for Debug and the sanitizers; CPack makes the Debian
# package with dpkg-deb and file.
BUILD_PACKAGES=(cmake ninja-build g++ dpkg-dev file qt6-base-dev qt6-wayland fonts-dejavu-core)

# To build the tests: they link libX11, libXau, XTEST and libatspi, found
# through pkg-config, and Qt's private headers, through which a test looks
# at a button's binding and starts and stops assistive technology as Qt
# sees it.
# To run them as well: the end-to-end test runs the program on an X
# server of its own, with and without a window manager, and drives it
# through XTEST, and again as a client of a Wayland compositor, weston, on
# such a server; the accessibility test reads it as a screen reader does,
# through a session bus and an accessibility bus of its own; the static
# analysis and the layout check, with clang-tidy and clang-format of the
# version .clang-tidy and .clang-format are written for, over the
# benchmarks too, which build with valgrind's header; the checks of the
# Windows resources, the desktop entry and the package, which lintian,
# appstreamcli, man and dpkg-dev's dpkg-parsechangelog judge.
# The bench and the pictures start an X server of their own with xvfb-run,
# which needs xauth.
TEST_PACKAGES=(pkgconf qt6-base-private-dev libx11-dev libxau-dev libxtst-dev libatspi2.0-dev
               xvfb xauth openbox weston dbus-daemon at-spi2-core
               clang-tidy-19 clang-format-19 cppcheck valgrind
               desktop-file-utils libxml2-utils binutils-mingw-w64-x86-64
               lintian appstream man-db)

# To cross-build the Windows program and run it under Wine: MinGW-w64 with
# POSIX threads, Wine, and what unpacks Qt's source besides dpkg-dev's
# dpkg-source; zip for the ZIP and wixl for the MSI installer; msitools,
# whose msiinfo the installer's test reads it with, and xdotool, which it
# types into its pages with.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xz-utils
                  zip unzip wixl msitools xdotool)

# The Windows program is built on Debian 13, whose Qt 6.8 it ships and whose
# wixl makes installers with pages; on an older Debian, in a root of it.
WINDOWS_DEBIAN=trixie

# To make a root of the other Debian release, which the tests run in too.
ROOT_PACKAGES=(mmdebstrap)

# Where what is made once is kept, outside the clone: Qt for Windows, the
# roots of the other Debian release.
KTW305_CACHE_DIR=${KTW305_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ktw305}

# Runs of any clone on the machine share the cache, at the same time. Each
# folder kept there has a lock beside it, FOLDER.lock (flock(1)): a run
# holds it exclusive while it makes or removes the folder, and shared while
# it uses it. A folder is made under a name of the making run's own, and
# renamed once complete.
#
#   hold_cached FOLDER MARK MAKE [ARGUMENT...]
#
# holds FOLDER shared, until this shell ends; first, while FOLDER holds no
# file MARK, holds it exclusive and runs MAKE, which leaves it complete.
hold_cached() {
    local folder=$1 mark=$2
    shift 2
    exec {cached_lock}>"$folder.lock"
    flock --shared "$cached_lock"
    while [ ! -f "$folder/$mark" ]; do
        # Two locks of one file may not change at once: look again after.
        flock --exclusive "$cached_lock"
        [ -f "$folder/$mark" ] || "$@"
        flock --shared "$cached_lock"
    done
}

# A root that tools/debian-root made says so in this file, under /, which
# names its release ("Debian trixie").
TEST_ROOT_MARK=etc/ktw305-test-root
in_test_root() {
    [ -f "/$TEST_ROOT_MARK" ]
}
test_root_release() {
    cat "/$TEST_ROOT_MARK"
}

# The Debian release this runs on, and the other one that the tests cover
# too: Debian 13 beside Debian 12, Debian 12 beside any later one.
this_debian() {
    (. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")
}
other_debian() {
    if [ "$(this_debian)" = bookworm ]; then echo trixie; else echo bookworm; fi
}

# The build folders are those of CMakePresets.json: build/ for the normal
# build, build-run/ for the program alone (tools/run), build-sanitize/ and
# so on for the others. Inside a root of the other Debian they are named
# for its release, build-debian12/ say, so that the two never share one:
# the presets add KTW305_BUILD_SUFFIX to build.
if in_test_root; then
    KTW305_BUILD_SUFFIX=-debian$(. /etc/os-release && echo "$VERSION_ID")
else
    KTW305_BUILD_SUFFIX=
fi
export KTW305_BUILD_SUFFIX
BUILD_DIR=build$KTW305_BUILD_SUFFIX
RUN_BUILD_DIR=$BUILD_DIR-run

# ctest runs as many tests at once as there are processors.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# Installs, through apt-get, those of the given packages that are not
# installed yet; through sudo when not root. Elsewhere than on Debian and
# its kin, says what is needed and goes on.
ensure_packages() {
    local missing=() package
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "Not a Debian system: make sure these are installed: $*" >&2
        return 0
    fi
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    echo "Installing: ${missing[*]}" >&2
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds with the configure and build presets of the given
# name, of CMakePresets.json; what follows the name is added to the
# configuring (-DNAME=VALUE).
build_preset() {
    cmake --preset "$1" "${@:2}"
    cmake --build --preset "$1"
}
