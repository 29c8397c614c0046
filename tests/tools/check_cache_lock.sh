#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The cache that runs of several clones share at once (hold_cached, of
# tools/packages.sh): two runs that want a folder not yet made make it
# once, and each goes on only once it is complete; a folder that a run
# holds cannot be taken exclusive, as a run that would remove it must,
# until that run ends.
#
#   check_cache_lock.sh SOURCE_DIR
. "$(dirname "$0")/../support/check.sh"
. "$1/tools/packages.sh"
folder=$work/cache/thing
mkdir -p "$work/cache"

# Made slowly: it waits for the file go, which the check makes once the
# other run has started too.
make_thing() {
    echo made >>"$work/makings"
    touch "$work/making"
    for _ in $(seq 600); do [ -e "$work/go" ] && break; sleep 0.1; done
    mkdir "$folder.new"
    touch "$folder.new/complete"
    mv -T "$folder.new" "$folder"
}
run() {
    hold_cached "$folder" complete make_thing
    [ -f "$folder/complete" ] && echo "$1 saw it complete" >>"$work/seen"
}

run first &
first=$!
for _ in $(seq 600); do [ -e "$work/making" ] && break; sleep 0.1; done
[ -e "$work/making" ] || fail "the first run did not start making the folder"
run second &
second=$!
# The second run's lock waits for the making to end, however late it asks.
sleep 1
touch "$work/go"
wait "$first" || fail "the first run failed"
wait "$second" || fail "the second run failed"
[ "$(wc -l <"$work/makings")" -eq 1 ] || fail "the folder was made $(wc -l <"$work/makings") times"
[ "$(sort "$work/seen" | tr '\n' ' ')" = "first saw it complete second saw it complete " ] \
    || fail "not both runs went on with the folder complete: $(cat "$work/seen")"

# Held by a run, the folder is not to be removed; once that run ends, it is.
exclusive_now() {
    local fd result=0
    exec {fd}>"$folder.lock"
    flock --exclusive --nonblock "$fd" || result=1
    exec {fd}>&-
    return "$result"
}
(hold_cached "$folder" complete false && touch "$work/held" && exec sleep 600) &
holder=$!
for _ in $(seq 600); do [ -e "$work/held" ] && break; sleep 0.1; done
[ -e "$work/held" ] || fail "the holding run did not start"
! exclusive_now || fail "a folder that a run holds could be taken exclusive, and removed"
kill "$holder"
wait "$holder" 2>/dev/null || true
exclusive_now || fail "the folder stays held after its run ended"
echo "Two runs made the folder once and both used it complete; a held folder is not removed"
