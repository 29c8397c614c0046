#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The third-party notices of an installed or unpacked Windows program:
# THIRD-PARTY-NOTICES.txt names every DLL that the folder holds and each
# component below with its version and where its source is, and the
# licence files it points to are there.
#
#   check_notices.sh FOLDER
. "$(dirname "$0")/../support/check.sh"
folder=$1
notices=$folder/THIRD-PARTY-NOTICES.txt
[ -s "$notices" ] || fail "no THIRD-PARTY-NOTICES.txt in $folder"

# The paragraph of a component: the one whose first line matches it.
entry() {
    awk -v RS= -v pattern="$1" '{ split($0, line, "\n"); if (tolower(line[1]) ~ pattern) print }' "$notices"
}
for component in 'qt [0-9]' zlib libpng freetype harfbuzz pcre2 'libstdc[+][+]' libgcc winpthreads; do
    text=$(entry "$component")
    [ -n "$text" ] || fail "the notices do not name $component"
    grep -Eq '^  Version: +[0-9]' <<<"$text" || fail "the notices give no version of $component"
    grep -Eq '^  Source: +[^ ]' <<<"$text" || fail "the notices do not say where the source of $component is"
    grep -Eq '^  Licence: +[^ ]' <<<"$text" || fail "the notices give no licence of $component"
done
grep -qxF "  Source:    Debian's source package qt6-base, version $(dpkg-query -W -f='${Version}' qt6-base-dev)" "$notices" \
    || fail "the notices do not name the qt6-base source that Qt was built from"

while read -r dll; do
    grep -qF "$dll" "$notices" || fail "the notices do not name $dll"
done < <(cd "$folder" && find . -name '*.dll' -printf '%P\n')
for license in $(grep -o 'licenses/[^ ,)]*' "$notices" | sort -u); do
    [ -s "$folder/$license" ] || fail "the notices point to $license, which is not there"
done
echo "Third-party notices of $folder: $(grep -c '^  Version:' "$notices") components, $(ls "$folder/licenses" | wc -l) licence files"
