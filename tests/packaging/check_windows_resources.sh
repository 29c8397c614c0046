#!/usr/bin/env bash
# The Windows resources, as far as they can be checked without Windows: the
# manifest is well-formed and asks for exactly the themed common controls 6
# and execution as the invoker; the .rc compiles into a resource object that
# holds the icon, the version information and that manifest.
set -euo pipefail
resources=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

manifest=$resources/ktw305.manifest
xmllint --noout "$manifest" || fail "the manifest is not well-formed XML"
count() { xmllint --xpath "count($1)" "$manifest"; }
[ "$(count '//*[local-name()="dependency"]')" = 1 ] || fail "the manifest has other dependencies"
[ "$(count '//*[local-name()="dependentAssembly"]/*[local-name()="assemblyIdentity"][@name="Microsoft.Windows.Common-Controls"][@version="6.0.0.0"]')" = 1 ] \
    || fail "the manifest does not ask for the common controls version 6"
[ "$(count '//*[local-name()="requestedExecutionLevel"]')" = 1 ] || fail "not exactly one execution level"
[ "$(count '//*[local-name()="requestedExecutionLevel"][@level="asInvoker"]')" = 1 ] \
    || fail "the execution level is not asInvoker"

windres=x86_64-w64-mingw32-windres
(cd "$resources" && "$windres" --preprocessor=cpp --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED \
    -O coff ktw305.rc -o "$work/ktw305.o") || fail "the .rc does not compile"
"$windres" -J coff -i "$work/ktw305.o" -O rc -o "$work/back.rc" || fail "the object cannot be read back"
grep -q 'RT_GROUP_ICON' "$work/back.rc" || fail "no icon in the resource object"
grep -q 'RT_ICON' "$work/back.rc" || fail "no icon images in the resource object"
grep -q 'VERSIONINFO' "$work/back.rc" || fail "no version information in the resource object"
grep -q '"ProductName", "KTW305"' "$work/back.rc" || fail "the version information does not name KTW305"
grep -q '^1 24 ' "$work/back.rc" || fail "no manifest (RT_MANIFEST 1) in the resource object"
"$windres" -J coff -i "$work/ktw305.o" -O res -o "$work/ktw305.res"
grep -qa 'asInvoker' "$work/ktw305.res" || fail "the manifest in the object is not ours"
echo "Windows resources: manifest and resource object as they should be"
