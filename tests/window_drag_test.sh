#!/usr/bin/env bash
# Plays a word with the mouse in a real window under Xvfb: the letter circle
# is read from the game's own screenshot (F12), L, E and T are dragged across
# with the left button held, and the word must be revealed on the board, the
# rack left empty and the path wiped.  A click on the legend's SHUFFLE item
# must then shuffle the circle, and hiding the window must pause the puzzle.
#
#   window_drag_test.sh GAME-FOLDER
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

# A game folder of our own with one free play puzzle: LETTER, with LET on
# its board.
folder=$work/game
mkdir -p "$folder/save" "$folder/PUZZLES"
for entry in assets icons patdata PICDATA; do ln -s "$gamedir/$entry" "$folder/$entry"; done
for f in "$gamedir"/PUZZLES/*; do
  case "${f##*/}" in ALLPUZ.DAT | *.QVP) ;; *) ln -s "$f" "$folder/PUZZLES/${f##*/}" ;; esac
done
printf 'TOUCH\r\n' >"$folder/PUZZLES/ALLPUZ.DAT"
printf '20|Letter Box|N|N|N|N\r\n0123121431\r\nline one\r\nline two\r\n%s' \
  'LETTER|2,2|KHC\r\nLET|1,3|PVC\r\nTREE|4,1|XHC\r\nRELET|1,7|PVU\r\nTEL|0,0|OC\r\nLEER|0,0|OU\r\n' \
  | sed 's/\\r\\n/\r\n/g' >"$folder/PUZZLES/TOUCH.QVP"
printf '.\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n' >"$folder/QUORVEL.CFG"
export SDL_AUDIODRIVER=none QUORVEL_NO_FINAL_WAIT=1

start_xvfb
(cd "$folder" && exec "$gamedir/quorvel" /T) >"$work/game.out" 2>"$work/game.err" &
game=$!
await_window
xdotool windowfocus "$window"

key() { xdotool key "$1"; }
# Waits for a line of the trace.
await_trace() {
  for _ in $(seq 200); do
    grep -q "$1" "$folder/TRACE.TXT" 2>/dev/null && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended before \"$1\""
    grep -q "Load Puzzle Headers" "$folder/TRACE.TXT" 2>/dev/null && ! grep -q "Starting Game Select" "$folder/TRACE.TXT" && key space
    sleep 0.1
  done
  fail "no \"$1\" in the trace"
}

await_trace "Starting Game Select"
sleep 0.3
key Down
key Return            # Free Play
sleep 0.5
key Return            # its only card
await_trace "Playfield is now ready"
sleep 0.5

# The screen as the game has it, 320x200, as raw RGB bytes in $work/N.rgb.
shots=0
shot() {
  shots=$((shots + 1))
  local png
  png=$(printf '%s/SHOT%04d.PNG' "$folder" "$shots")
  key F12
  for _ in $(seq 50); do [ -s "$png" ] && break; sleep 0.1; done
  [ -s "$png" ] || fail "F12 saved no $png"
  sleep 0.1
  convert "$png" -scale 320x200! -depth 8 "rgb:$work/$1.rgb"
  cp "$png" "$work/$1.png"
  [ -z "${QUORVEL_SHOTS:-}" ] || cp "$png" "$QUORVEL_SHOTS/drag_$1.png"
}

# await_shot NAME MESSAGE CHECK...: shoots NAME until CHECK passes, a few
# tries: F12 is taken as it arrives, which may be before the game has taken
# the events sent before it.
await_shot() {
  local name=$1 message=$2
  shift 2
  for _ in 1 2 3 4 5; do
    sleep 0.3
    shot "$name"
    "$@" 2>"$work/check.err" && return 0
  done
  fail "$message $(cat "$work/check.err")"
}

# Whether the board (or the circle) of two shots is the same or differs.
same_region() {   # same_region board|circle SHOT-A SHOT-B same|differ
  python3 - "$work" "$@" <<'PY'
import sys
work, part, a, b, how = sys.argv[1:]
x0, y0, x1, y1 = (1, 1, 249, 175) if part == "board" else (250, 104, 319, 176)
load = lambda n: open(f"{work}/{n}.rgb", "rb").read()
cut = lambda px: [px[(y * 320 + x) * 3:(y * 320 + x) * 3 + 3] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]
sys.exit(0 if (cut(load(a)) == cut(load(b))) == (how == "same") else 1)
PY
}

# The letters' looks from the rack: L, E, T and R typed, read, taken back.
for k in l e t r; do key "$k"; done
sleep 0.3
shot rack
for _ in 1 2 3 4; do key BackSpace; done
sleep 0.3
shot before

# Where L, E and T stand in the circle, in window coordinates: each circle
# slot's 8x12 letter matched against the rack's letters by shape.
points=$(python3 - "$work" "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" <<'PY'
import sys
work, geometry = sys.argv[1], sys.argv[2]
ww, wh = (int(v) for v in geometry.split('x'))
def load(name):
    return open(f"{work}/{name}.rgb", "rb").read()
def mask(px, x, y):
    at = lambda dx, dy: px[((y + dy) * 320 + x + dx) * 3:((y + dy) * 320 + x + dx) * 3 + 3]
    ground = at(0, 0)
    return tuple(at(dx, dy) != ground for dy in range(12) for dx in range(8))
rack, before = load("rack"), load("before")
looks = {c: mask(rack, 13 * p + 210, 184) for p, c in enumerate("LETR", 1)}
slots = [(282, 115), (261, 124), (261, 143), (303, 124), (303, 143), (282, 153)]
found = {}
for x, y in slots:
    m = mask(before, x, y)
    for c, look in looks.items():
        if m == look:
            found.setdefault(c, []).append((x + 4, y + 6))
# The picture is 4:3, centred in the window.
pw, ph = (ww, ww * 3 // 4) if ww * 3 // 4 <= wh else (wh * 4 // 3, wh)
ox, oy = (ww - pw) // 2, (wh - ph) // 2
def window(p):
    return f"{ox + (p[0] + 0.5) * pw / 320:.0f} {oy + (p[1] + 0.5) * ph / 200:.0f}"
if any(c not in found for c in "LET"):
    sys.exit(f"letters not found in the circle: {found}")
print(" ".join(window(found[c][0]) for c in "LET"))
PY
) || fail "the circle could not be read"
read -r lx ly ex ey tx ty <<<"$points"

# The drag: press on L, through E to T in small steps, release.
glide() {   # from x1 y1 to x2 y2 in eight steps
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    sleep 0.02
  done
}
xdotool mousemove --window "$window" "$lx" "$ly"
sleep 0.1
xdotool mousedown 1
glide "$lx" "$ly" "$ex" "$ey"
glide "$ex" "$ey" "$tx" "$ty"
sleep 0.2
shot dragging
xdotool mouseup 1
played() {
  python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
load = lambda n: open(f"{work}/{n}.rgb", "rb").read()
before, dragging, after = load("before"), load("dragging"), load("after")
def region(px, x0, y0, x1, y1):
    return [px[(y * 320 + x) * 3:(y * 320 + x) * 3 + 3] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]
circle = (250, 104, 319, 176)
board = (1, 1, 249, 175)
rack = (215, 181, 319, 199)
problems = []
if region(dragging, *circle) == region(before, *circle): problems.append("no path drawn while dragging")
if region(after, *circle) != region(before, *circle): problems.append("the path was not wiped")
if region(after, *board) == region(before, *board): problems.append("nothing revealed on the board")
if region(after, *rack) != region(before, *rack): problems.append("the rack is not empty again")
if problems: sys.exit("; ".join(problems))
PY
}
await_shot after "the dragged word was not played:" played

# A click on SHUFFLE in the key legend (at 70,194 on the screen).
read -r sx sy <<<"$(python3 -c "
ww, wh = $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1, \2/p')
pw, ph = (ww, ww * 3 // 4) if ww * 3 // 4 <= wh else (wh * 4 // 3, wh)
print(round((ww - pw) // 2 + 70.5 * pw / 320), round((wh - ph) // 2 + 194.5 * ph / 200))")"
sleep 1.1   # a shuffle in another second of the clock
xdotool mousemove --window "$window" "$sx" "$sy" click 1
await_shot shuffled "a click on SHUFFLE did not shuffle the circle" same_region circle after shuffled differ

# The window hidden (unmapped, as a minimised window is) pauses the puzzle;
# Esc goes back to it.
xdotool windowunmap "$window"
sleep 0.5
xdotool windowmap "$window"
await_shot hidden "hiding the window did not pause the puzzle" same_region board shuffled hidden differ
key Escape
await_shot back "Esc did not go back to the puzzle after the pause" same_region board shuffled back same

key Escape
sleep 0.3
key x
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$game" || status=$?
game=""
[ "$status" = 0 ] || fail "status $status"
echo "a word dragged with the mouse was played; a click on SHUFFLE shuffled; a hidden window paused"
