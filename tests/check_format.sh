#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every C++ source and header is laid out as .clang-format at the root of
# the sources says: clang-format would change nothing in any of them. In a
# git checkout the files are the tracked ones; elsewhere, those under src,
# tests and bench.
#
#   check_format.sh SOURCE_DIR [CLANG_FORMAT]   CLANG_FORMAT defaults to
#       clang-format on the PATH
. "$(dirname "$0")/support/check.sh"
source=$1
clang_format=${2:-clang-format}

[ -f "$source/.clang-format" ] || fail "no .clang-format in $source"
cd "$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' >"$work/files"
else
    find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 >"$work/files"
fi
count=$(tr -cd '\0' <"$work/files" | wc -c)
[ "$count" -gt 0 ] || fail "no C++ files found in $source"

xargs -0 "$clang_format" --style=file --dry-run -Werror <"$work/files" \
    || fail "clang-format would change the files named above; run it with -i on them"
echo "All $count C++ files are laid out as .clang-format says"
