#!/bin/bash
# shutdown_times.sh [BUILD] - how long the program takes from a signal to its exit, where the
# loop sleeps: a still screen in a window (asleep until something comes), a match in a window
# while the computer searches, a scripted run offscreen in an `idle` that follows a long
# `wait`, and one in a long `wait`. Needs an X display (DISPLAY; Xvfb will do) and xdotool.
# BUILD is the build folder (build/release by default). Each case runs three times.
set -u
# Job control: background jobs then keep SIGINT, which a script would otherwise have ignored.
set -m
build=${1:-build/release}
kolumo=$build/app/kolumo
work=$(mktemp -d /tmp/kolumo-shutdown-XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }

# Starts the program with the given arguments in the background; its pid is in $pid.
start() {
  "$kolumo" "$@" >"$work/log" 2>&1 &
  pid=$!
}

# Sends signal $1 to $pid and prints the milliseconds to its exit, and its status.
stop() {
  local from to status
  from=$(now)
  kill "-$1" "$pid"
  wait "$pid"
  status=$?
  to=$(now)
  printf '%6d ms  (status %d)\n' $(((to - from) / 1000000)) "$status"
}

fresh() {
  rm -rf "$work/data"
  mkdir -p "$work/data"
}

# The computer opens a level-5 game on the largest board: its search runs for seconds.
computer_first() {
  printf '%s' '{"Piece":2,"Opponent":2,"Timer":1,"Time":6,"AITime":0,"Rules":0,"boardHeight":15,"boardWidth":15,"winRow":7}' \
    >"$work/data/match_settings.json"
}

for signal in TERM INT; do
  echo "SIG$signal, main menu in a window, the loop asleep:"
  for run in 1 2 3; do
    fresh
    start --data-dir "$work/data"
    sleep 2
    stop "$signal"
  done
done

echo "SIGTERM, a level-5 search in a window (Return, level 5, Return, then 0.4 s):"
for run in 1 2 3; do
  fresh
  computer_first
  start --data-dir "$work/data"
  window=$(timeout 20 xdotool search --sync --name '^Kolumo$' | head -n 1)
  sleep 1
  xdotool windowfocus --sync "$window" key Return
  sleep 1
  xdotool mousemove --window "$window" 270 300 click 1
  sleep 0.3
  xdotool windowfocus --sync "$window" key Return
  sleep 0.4
  stop TERM
done

cat >"$work/idle.txt" <<'EOF'
wait 600
tap MainMenu/Page/Buttons/Play
wait 0.5
tap MatchSetup/Page/Opponent/Buttons/Computer
tap MatchSetup/Page/Level/Buttons/5
tap MatchSetup/Page/Piece/Buttons/Second
tap MatchSetup/Page/Width/Buttons/15
tap MatchSetup/Page/Height/Buttons/15
tap MatchSetup/Page/WinRow/Buttons/7
tap MatchSetup/Page/Start
wait 1
idle 100
EOF
echo "SIGTERM, offscreen, in an idle for a level-5 search after 10 minutes of waits:"
for run in 1 2 3; do
  fresh
  start --offscreen --data-dir "$work/data" --script "$work/idle.txt"
  sleep 1.5
  stop TERM
  grep -o 'idle.txt:[0-9]*: [a-z]* [0-9.]*: cut short' "$work/log"
done

printf 'wait 100000\n' >"$work/wait.txt"
echo "SIGTERM, offscreen, in a wait of 100000 s:"
for run in 1 2 3; do
  fresh
  start --offscreen --data-dir "$work/data" --script "$work/wait.txt"
  sleep 1
  stop TERM
done
