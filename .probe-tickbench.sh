#!/bin/bash
# usage: tickbench.sh BUILD  -> marginal instructions per tick for program and floor, 3 times each
B=$1
cmake --build $B -j15 >/dev/null || exit 1
W=$(mktemp -d)
Xvfb :87 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & XP=$!
sleep 1
export DISPLAY=:87 XDG_RUNTIME_DIR=$W QT_QPA_PLATFORM=xcb
for i in 1 2 3; do for w in program floor; do
  out=$W/cg.$w.$i
  valgrind --tool=callgrind --callgrind-out-file=$out $B/bench/ktw305_harness $w ticks 120 >/dev/null 2>&1
  f=$(ls $out.* | head -1)
  t=$(grep -m1 '^totals:' $f | awk '{print $2}')
  echo "$w $((t/100))"
done; done
kill $XP
