# Sourced by the window tests: start_xvfb [COMMAND...] starts an X server of
# the test's own on a display number the server picks itself (run through
# COMMAND, e.g. "taskset -c 0", which must exec it so that $xvfb is the
# server), sets xvfb and DISPLAY, and calls fail when it does not start.
# Needs $work; its log goes to $xvfb_log (default $work/xvfb.log).
start_xvfb() {
  exec 3>"$work/display"
  "$@" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"${xvfb_log:-$work/xvfb.log}" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
}
