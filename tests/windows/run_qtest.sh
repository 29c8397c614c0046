#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a QtTest case of the Windows build under Wine and prints its report.
#
# Wine differs from Windows here: a console program's output to a pipe is
# lost, so the report goes through a file. Wine's own output goes to a file
# too, for the processes that Wine starts beside the first program in a
# prefix outlive it and would keep a pipe open.
set -uo pipefail
test=$1
shift
report=$(mktemp --suffix=.txt)
log=$(mktemp)
trap 'rm -f "$report" "$log"' EXIT
# Z: is Wine's drive for the whole Linux file system.
wine "$test" "$@" -o "Z:${report//\//\\},txt" >"$log" 2>&1
status=$?
cat "$log" "$report"
exit $status
