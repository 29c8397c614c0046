# SPDX-License-Identifier: MIT
# Sourced by the Windows checks, after check.sh: a Wine prefix of the
# check's own in its scratch folder, where neither Qt nor the compiler's
# runtime is on the path, whose wineserver stops when the check ends.
export WINEPREFIX=$work/prefix
unset WINEPATH
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
