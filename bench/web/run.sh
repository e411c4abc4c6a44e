#!/usr/bin/env bash
# The web app's figures beside the native program's, in one run (README.md says what each is).
#   bench/web/run.sh [RUNS]        (3 unless given; prefix with `taskset -c 0,1` for two cores)
# KOLUMO_WEB_SITE=DIR measures another build than build/web/.
# Needs scripts/web build (build/web/), the release build's search probe, and the browser test's
# driver (web/test/run installs it).
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
site=${KOLUMO_WEB_SITE:-build/web}
probe=build/release/bench/search/kolumo_search_probe
[[ -x "$probe" ]] || { echo "bench: build the release preset first ($probe)" >&2; exit 1; }
[[ -f $site/index.html ]] || { echo "bench: scripts/web build first" >&2; exit 1; }
[[ -d web/test/node_modules ]] || (cd web/test && npm ci --no-audit --no-fund --loglevel=error)

echo "== download (what the server sends, gzip -9)"
total=0
total_gz=0
for f in index.html kolumo.js kolumo.worker.js kolumo.wasm kolumo.data sw.js manifest.webmanifest; do
  size=$(stat -c %s "$site/$f")
  gz=$(gzip -9c "$site/$f" | wc -c)
  total=$((total + size))
  total_gz=$((total_gz + gz))
  printf '%-22s %9d bytes, %8d gzipped\n' "$f" "$size" "$gz"
done
printf '%-22s %9d bytes, %8d gzipped\n' "all the first screen needs" "$total" "$total_gz"

echo "== native: the same level-5 searches (8 trees of 480,000 iterations)"
for board in "6 7 4" "15 15 4"; do
  times=()
  for i in $(seq "$runs"); do
    start=$(date +%s.%N)
    column=$("$probe" real 8 480000 $board)
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  echo "rows columns win $board: ${times[*]} s; $column"
done

echo "== browser"
python3 web/serve.py "$site" --port 0 >/tmp/kolumo-bench-serve.$$ &
server=$!
trap 'kill $server 2>/dev/null' EXIT
until grep -q http /tmp/kolumo-bench-serve.$$ 2>/dev/null; do sleep 0.1; done
url=$(grep -o 'http://[^ ]*' /tmp/kolumo-bench-serve.$$)
rm -f /tmp/kolumo-bench-serve.$$
node bench/web/bench.mjs "$url" "$runs"
