#!/usr/bin/env bash
# Measures the real game in its SDL window under a private Xvfb, beside the
# floor (a bare SDL2 program that waits on events) in the same run: the time
# until the window is mapped (from the X server's MapNotify), the first frame,
# the CPU and wake-ups while the main menu waits for a key, key-to-frame
# latency (from sending the X key event to the frame shown) and peak memory.
# Needs xvfb (installed when missing) and the build's tools/window_probe.
#
#   bash tools/measure_window.sh [build-folder] [runs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
runs="${2:-1}"
probe="$build/tools/window_probe/window_probe"
floor="$build/tools/window_probe/sdl_floor"
for p in xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "$p"; }
done
[ -x "$probe" ] && [ -x "$floor" ] || { echo "build the tools first: cmake --build $build" >&2; exit 1; }

work="$(mktemp -d)"
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cp -r "$build/game/." "$work/"
printf '.\r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n' > "$work/QUORVEL.CFG"

# Our own X server on a display number it picks itself (-displayfd): never
# one that another server holds.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.05; done
if ! [ -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"
export SDL_AUDIODRIVER=dummy

cd "$work"
for run in $(seq "$runs"); do
  echo "== run $run: floor (bare SDL2 program waiting on events)"
  timeout 60 "$probe" --settle 1 --idle 10 --keys 6 -- "$floor"
  echo "== run $run: quorvel (main menu)"
  QUORVEL_LATENCY_LOG=1 timeout 60 "$probe" --settle 5 --idle 10 --keys 6 -- ./quorvel
  # The play screen of the first puzzle of free play (key word WEAR): the
  # clock turns every second; a shuffle (Up) and a submitted word.
  echo "== run $run: quorvel (play screen, shuffle)"
  QUORVEL_LATENCY_LOG=1 timeout 60 "$probe" --settle 5 --path Down,Return,Return --idle 10 --keys 6 \
    --key Up -- ./quorvel
  echo "== run $run: quorvel (play screen, a word submitted and revealed)"
  QUORVEL_LATENCY_LOG=1 timeout 60 "$probe" --settle 5 --path Down,Return,Return --idle 2 --keys 6 \
    --key w,e,a,r,Return -- ./quorvel
done
