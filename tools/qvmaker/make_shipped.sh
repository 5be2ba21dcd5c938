#!/bin/sh
# Remakes the shipped puzzle set in data/PUZZLES from the SCOWL word lists
# (Debian package "scowl"), the three word lists beside this script and the
# collection plan, then checks it.  The boards may use the pictures and
# patterns of the built game directory.  The same seed gives the same files.
#   tools/qvmaker/make_shipped.sh [path to the built qvmaker [game directory]]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
maker=${1:-$root/build/tools/qvmaker/qvmaker}
game=${2:-$root/build/game}
out=$root/data/PUZZLES
lists="--scowl /usr/share/dict/scowl --never-accepted $here/never_accepted.txt --never-on-board $here/never_on_board.txt --sensitive-keys $here/sensitive_keys.txt"
mkdir -p "$out"
rm -f "$out"/*.QVP "$out"/*.qvc "$out"/ALLPUZ.DAT "$out"/ALLCOL.DAT
"$maker" make --seed 1997 --puzzles 512 --plan "$here/shipped_plan.txt" --game "$game" $lists --out "$out"
"$maker" check --game "$game" $lists "$out"
