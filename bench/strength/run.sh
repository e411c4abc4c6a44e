#!/bin/sh
# The strength tables of README.md, one run after another, into bench/strength/results/.
#   bench/strength/run.sh [POSITIONS [ROBIN_GAMES [GAMES_6x5 [GAMES_9x7 [GAMES_15x15]]]]]
# Defaults are the full counts: 500 positions, 100 games a pair, 100, 100 and 40 games.
# CORES (default 0-7) is the taskset list for every run but the two-core timing (0,1).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin="$root/build/release/bench/strength/kolumo_strength"
out="$here/results"
cores=${CORES:-0-7}
mkdir -p "$out"
[ -x "$bin" ] || { echo "build kolumo_strength first (release preset)" >&2; exit 1; }
positions=${1:-500}
robin=${2:-100}
small=${3:-100}
large=${4:-100}
huge=${5:-40}
taskset -c "$cores" "$bin" positions "$positions" 1 > "$out/positions.md" 2> "$out/positions.log"
taskset -c 0,1 "$bin" positions "$((positions / 5))" 1 > "$out/positions_2cores.md" 2> "$out/positions_2cores.log"
taskset -c "$cores" "$bin" variety 11 > "$out/variety.md" 2> "$out/variety.log"
taskset -c "$cores" "$bin" versus 6 5 4 "$small" 5 > "$out/versus_6x5.md" 2> "$out/versus_6x5.log"
taskset -c "$cores" "$bin" versus 9 7 4 "$large" 5 > "$out/versus_9x7.md" 2> "$out/versus_9x7.log"
taskset -c "$cores" "$bin" versus 15 15 5 "$huge" 2 > "$out/versus_15x15.md" 2> "$out/versus_15x15.log"
taskset -c "$cores" "$bin" robin "$robin" > "$out/robin.md" 2> "$out/robin.log"
