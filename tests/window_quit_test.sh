#!/usr/bin/env bash
# Quits the game through its menu in a real window under Xvfb and checks the
# clean end: status 0, the farewell on standard output, nothing on standard
# error but the missing sound.  Once with the last screen kept until a key,
# once without that wait (QUORVEL_NO_FINAL_WAIT), each a few times.  The game and the X server share
# one processor, so that the server takes the game's requests in large
# batches, as a busy machine does: a request still in flight on another of the
# game's server connections when the window goes is then taken after it.
#
#   window_quit_test.sh GAME-FOLDER
set -euo pipefail
gamedir=$(cd "$1" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_start.sh"

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  stop_game_and_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  for f in "$work"/*.out "$work"/*.err; do [ -e "$f" ] && { echo "--- ${f##*/}" >&2; tail -n 15 "$f" >&2; }; done
  exit 1
}

# A game folder of our own: the built game's files, our own settings.
folder=$work/game
mkdir -p "$folder/save"
for entry in assets icons patdata PICDATA PUZZLES; do ln -s "$gamedir/$entry" "$folder/$entry"; done
printf '.\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n' >"$folder/QUORVEL.CFG"
# No sound driver: the game plays silently and says so once.
export SDL_AUDIODRIVER=none

cpu=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)

start_xvfb taskset -c "$cpu"

# Starts the game (traced) and leaves it at the main menu.
start() {
  rm -f "$folder/TRACE.TXT"
  (cd "$folder" && exec taskset -c "$cpu" "$gamedir/quorvel" /T) >"$work/$run.out" 2>"$work/$run.err" &
  game=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name Quorvel 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || fail "$run: the game ended before its window showed"
    sleep 0.05
  done
  [ -n "$window" ] || fail "$run: no window"
  xdotool windowfocus "$window"
  for _ in $(seq 200); do
    grep -q "Starting Game Select" "$folder/TRACE.TXT" 2>/dev/null && break
    kill -0 "$game" 2>/dev/null || fail "$run: the game ended before the menu"
    grep -q "Load Puzzle Headers" "$folder/TRACE.TXT" 2>/dev/null && key space
    sleep 0.1
  done
  grep -q "Starting Game Select" "$folder/TRACE.TXT" 2>/dev/null || fail "$run: the menu was not reached"
  sleep 0.4
}
# Keys go through the server's test extension, as typed: a key sent to the
# window itself would fail in xdotool once the window has gone.
key() { xdotool key "$1"; }

# The menu's last item is Quit.
quit() {
  key Up
  key Return
}

finish() {
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  local status=0
  wait "$game" || status=$?
  game=""
  [ "$status" = 0 ] || fail "$run: status $status"
  grep -q "Thanks for playing Quorvel" "$work/$run.out" || fail "$run: no farewell on standard output"
  ! grep -qvE "^(No sound device: sound is off|Screenshot saved: .*)$" "$work/$run.err" ||
    fail "$run: more than the sound's absence and the screenshot on standard error"
}

for n in 1 2 3; do
  run=held$n
  unset QUORVEL_NO_FINAL_WAIT
  start
  if [ "$n" = 1 ]; then
    # F12 saves a screenshot in the game folder and says where it is.
    key F12
    for _ in $(seq 50); do grep -q "Screenshot saved" "$work/$run.err" && break; sleep 0.1; done
    grep -qx "Screenshot saved: $(readlink -f "$folder")/SHOT0001.PNG" "$work/$run.err" ||
      fail "$run: F12 did not say where the screenshot went"
    [ -f "$folder/SHOT0001.PNG" ] || fail "$run: no SHOT0001.PNG"
  fi
  quit
  for _ in $(seq 100); do grep -q "Thanks for playing" "$work/$run.out" && break; sleep 0.1; done
  grep -q "Thanks for playing" "$work/$run.out" || fail "$run: the farewell is not on standard output at once"
  sleep 0.3
  kill -0 "$game" 2>/dev/null || fail "$run: the last screen did not stay in the window"
  key space
  finish

  run=nowait$n
  export QUORVEL_NO_FINAL_WAIT=1
  start
  quit
  finish
done
echo "quit through the menu six times: status 0, farewell shown"
