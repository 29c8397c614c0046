#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On Debian, a build that takes Debian's build flags does not go on without
# them: with dpkg-buildflags absent or failing, configuring stops and names
# dpkg-dev, but for the Debug configuration and the sanitizers' build, which
# take none.
#
#   check_build_flags.sh SOURCE_DIR
. "$(dirname "$0")/../support/check.sh"
source=$1
[ -f /etc/debian_version ] || { echo "Not Debian: no build flags of Debian's to need"; exit 0; }

absent=$work/absent/dpkg-buildflags
failing=$work/dpkg-buildflags
printf '#!/bin/sh\necho "Can'\''t locate Dpkg/BuildFlags.pm" >&2\nexit 2\n' >"$failing"
chmod +x "$failing"

# Configures with the given dpkg-buildflags, generator and options, and
# checks that configuring stops, naming dpkg-dev, or goes on.
configure() {
    local expected=$1 buildflags=$2 generator=$3 output
    shift 3
    rm -rf "$work/build"
    if output=$(cmake -S "$source" -B "$work/build" -G "$generator" "$@" -DBUILD_TESTING=OFF \
                      -DKTW305_DPKG_BUILDFLAGS="$buildflags" 2>&1); then
        [ "$expected" = goes-on ] || fail "configured for $generator $* with $buildflags, without Debian's build flags"
    else
        [ "$expected" = stops ] || fail "configuring for $generator $* stopped for want of dpkg-buildflags:"$'\n'"$output"
        grep -q 'install dpkg-dev' <<<"$output" \
            || fail "configuring with $buildflags stopped without naming dpkg-dev:"$'\n'"$output"
    fi
}
configure stops "$absent" Ninja
configure stops "$failing" Ninja
configure stops "$absent" "Ninja Multi-Config"
configure goes-on "$absent" Ninja -DCMAKE_BUILD_TYPE=Debug
configure goes-on "$absent" Ninja -DKTW305_SANITIZE=ON
echo "Without dpkg-buildflags, configuring stops and names dpkg-dev, but for Debug and the sanitizers"
