# Sourced by the window tests.  start_xvfb [COMMAND...] starts an X server of
# the test's own on a display number the server picks itself (run through
# COMMAND, e.g. "taskset -c 0", which must exec it so that $xvfb is the
# server), sets xvfb and DISPLAY, and calls fail when it does not start.
# Needs $work; its log goes to $xvfb_log (default $work/xvfb.log).
# -noreset: a server resets when its last client leaves, and a game started
# in that moment is refused ("no display available"); a test that starts the
# game more than once would then fail now and then on a busy machine.
start_xvfb() {
  exec 3>"$work/display"
  "$@" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"${xvfb_log:-$work/xvfb.log}" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# stop_game_and_xvfb: ends the game $game and the server $xvfb where they
# run; for a test's cleanup.
stop_game_and_xvfb() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}

# await_window: waits up to ten seconds for the game $game to show its
# window; sets window, or calls fail when the game ends first or shows none.
await_window() {
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name Quorvel 2>/dev/null | head -n 1) && [ -n "$window" ] && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed"
    sleep 0.05
  done
  fail "no window"
}

# fail MESSAGE: the test's failure, with the last lines of each of its
# $work/*.out logs; a test may define its own after sourcing this.
fail() {
  echo "FAILED: $*" >&2
  for f in "$work"/*.out; do [ -e "$f" ] && { echo "--- ${f##*/}" >&2; tail -n 15 "$f" >&2; }; done
  exit 1
}
