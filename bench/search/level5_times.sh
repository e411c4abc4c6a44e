#!/bin/sh
# The level-5 move on the empty 7x6 board (8 trees of 480,000 iterations), RUNS separate
# processes, each timed by the probe; prints every time and the median.
# Usage: bench/search/level5_times.sh [RUNS]   (prefix with `taskset -c 0,1` for two cores)
set -eu
runs=${1:-20}
probe=${PROBE:-build/release/bench/search/kolumo_search_probe}
times=$(for i in $(seq "$runs"); do
  "$probe" memory | sed -n 's/.* in \([0-9.]*\) s,.*/\1/p'
done | sort -n)
echo "times (s):" $times
echo "$times" | awk '{ t[NR] = $1 } END {
  m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
  printf "median %.3f s over %d runs (min %.3f, max %.3f)\n", m, NR, t[1], t[NR] }'
