#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows resources, read back as Windows reads them: the icon group,
# the version information carrying the project's version, its publisher,
# its summary and the copyright of LICENSE, and the
# application manifest, which must ask for exactly the themed common
# controls 6 and execution as the invoker, name Windows 10 and 11 as the
# systems it is written for, and declare per-monitor DPI awareness (v2).
#
#   check_windows_resources.sh KTW305.exe VERSION PUBLISHER SUMMARY   the
#       linked program; also checks that it is a GUI program, with no console
#   check_windows_resources.sh ktw305.rc VERSION PUBLISHER SUMMARY    the
#       resource script, as compiled into an object
. "$(dirname "$0")/../support/check.sh"
input=$1
version=$2
publisher=$3
summary=$4

mingw=x86_64-w64-mingw32
case "$input" in
*.rc)
    (cd "$(dirname "$input")" && "$mingw-windres" --preprocessor=cpp --preprocessor-arg=-xc \
        --preprocessor-arg=-DRC_INVOKED -O coff "$(basename "$input")" -o "$work/resources.o") \
        || fail "the .rc does not compile"
    compiled=$work/resources.o
    ;;
*.exe)
    subsystem=$("$mingw-objdump" -p "$input" | awk '$1 == "Subsystem" { print $2 }')
    [ "$subsystem" = 00000002 ] || fail "the subsystem is $subsystem, not 2 (Windows GUI)"
    compiled=$input
    ;;
*) fail "neither a .rc nor a .exe: $input" ;;
esac

"$mingw-windres" -i "$compiled" -O rc -o "$work/back.rc" || fail "the resources cannot be read back"
grep -q 'RT_GROUP_ICON' "$work/back.rc" || fail "no icon group"
grep -q 'RT_ICON' "$work/back.rc" || fail "no icon images"
grep -q 'VERSIONINFO' "$work/back.rc" || fail "no version information"
numbers=$(sed "s/\./, /g" <<<"$version.0")
grep -q "FILEVERSION $numbers\$" "$work/back.rc" || fail "FILEVERSION is not $numbers"
grep -q "PRODUCTVERSION $numbers\$" "$work/back.rc" || fail "PRODUCTVERSION is not $numbers"
for field in FileVersion ProductVersion; do
    grep -q "\"$field\", \"$version\"" "$work/back.rc" || fail "$field is not $version"
done
grep -q '"ProductName", "KTW305"' "$work/back.rc" || fail "the version information does not name KTW305"
grep -q "\"CompanyName\", \"$publisher\"" "$work/back.rc" || fail "CompanyName is not $publisher"
grep -qF "\"FileDescription\", \"$summary\"" "$work/back.rc" || fail "FileDescription is not the summary, $summary"
grep -q '"LegalCopyright", "Copyright (c) The KTW305 developers"' "$work/back.rc" \
    || fail "LegalCopyright is not the copyright of LICENSE"

# The manifest: resource type 24 (RT_MANIFEST), name 1, exactly one.
"$mingw-windres" -i "$compiled" -O res -o "$work/resources.res"
[ "$(grep -c '^1 24 ' "$work/back.rc")" = 1 ] || fail "not exactly one manifest (RT_MANIFEST 1)"
manifest=$work/manifest.xml
# The .res keeps the manifest's bytes as they are: the XML, from its
# declaration to the end of the assembly element.
LC_ALL=C sed -n '/<?xml/,/<\/assembly>/p' "$work/resources.res" | LC_ALL=C sed 's/^.*<?xml/<?xml/' >"$manifest"
xmllint --noout "$manifest" || fail "the manifest is not well-formed XML"
count() { xmllint --xpath "count($1)" "$manifest"; }
[ "$(count '//*[local-name()="dependency"]')" = 1 ] || fail "the manifest has other dependencies"
[ "$(count '//*[local-name()="dependentAssembly"]/*[local-name()="assemblyIdentity"][@name="Microsoft.Windows.Common-Controls"][@version="6.0.0.0"]')" = 1 ] \
    || fail "the manifest does not ask for the common controls version 6"
[ "$(count '//*[local-name()="requestedExecutionLevel"]')" = 1 ] || fail "not exactly one execution level"
[ "$(count '//*[local-name()="requestedExecutionLevel"][@level="asInvoker"]')" = 1 ] \
    || fail "the execution level is not asInvoker"
[ "$(count '//*[local-name()="supportedOS"]')" = 1 ] || fail "not exactly one supported system"
[ "$(count '//*[local-name()="compatibility"]/*[local-name()="application"]/*[local-name()="supportedOS"][@Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]')" = 1 ] \
    || fail "the supported system is not Windows 10 and 11"
[ "$(xmllint --xpath 'string(//*[local-name()="windowsSettings"]/*[local-name()="dpiAwareness"])' "$manifest")" = PerMonitorV2 ] \
    || fail "the DPI awareness is not PerMonitorV2"
[ "$(count "/*[local-name()=\"assembly\"]/*[local-name()=\"assemblyIdentity\"][@version=\"$version.0\"]")" = 1 ] \
    || fail "the manifest's own version is not $version.0"
echo "Windows resources of $(basename "$input"): icon, version $version, manifest as they should be"
