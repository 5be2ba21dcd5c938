#!/usr/bin/env bash
# Measures the real game in its SDL window under Xvfb: time until the window
# is mapped, CPU while the main menu waits for a key, key-to-frame latency and
# peak resident memory.  Needs xvfb and xdotool (installed when missing).
#
#   bash tools/measure_window.sh [build-folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
for p in xvfb xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "$p"; }
done

work="$(mktemp -d)"
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$build/game/." "$work/"
printf '.\r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n' > "$work/QUORVEL.CFG"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display QUORVEL_LATENCY_LOG=1 SDL_AUDIODRIVER=dummy

cd "$work"
start=$(date +%s.%N)
./quorvel 2>"$work/stderr.log" &
game=$!
until xdotool search --onlyvisible --name Quorvel >/dev/null 2>&1; do sleep 0.005; done
mapped=$(date +%s.%N)
echo "window mapped after: $(awk -v a="$start" -v b="$mapped" 'BEGIN {printf "%.3f", b - a}') s (target 0.1 s)"

sleep 5   # the start-up screen, then the main menu waits for a key
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game/stat"; }
c0=$(cpu); t0=$(date +%s.%N)
sleep 10
c1=$(cpu); t1=$(date +%s.%N)
echo "idle CPU on the main menu: $(awk -v c0="$c0" -v c1="$c1" -v k="$ticks" -v t0="$t0" -v t1="$t1" \
  'BEGIN {printf "%.2f", 100 * (c1 - c0) / k / (t1 - t0)}') % of a core (target 1 %)"

win=$(xdotool search --onlyvisible --name Quorvel | head -1)
for i in 1 2 3 4 5 6; do
  xdotool key --window "$win" Down
  sleep 0.3
done
grep "key-to-frame" "$work/stderr.log" | awk '{s += $2; if ($2 > m) m = $2; n++} END {
  if (n) printf "key to frame: mean %.2f ms, worst %.2f ms over %d keys (target one frame, 16.7 ms)\n", s / n, m, n
  else print "key to frame: no measurement" }'
echo "peak resident memory: $(awk '/VmHWM/ {print $2, $3}' "/proc/$game/status") (target 20 MB)"
