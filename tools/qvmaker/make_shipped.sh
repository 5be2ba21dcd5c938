#!/bin/sh
# Remakes the shipped puzzle set in data/PUZZLES from the SCOWL word lists
# (Debian package "scowl"), the blocklist and the collection plan.  The same
# seed gives the same files.
#   tools/qvmaker/make_shipped.sh [path to the built qvmaker]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
maker=${1:-$root/build/tools/qvmaker/qvmaker}
out=$root/data/PUZZLES
mkdir -p "$out"
rm -f "$out"/*.QVP "$out"/*.qvc "$out"/ALLPUZ.DAT "$out"/ALLCOL.DAT
"$maker" make --seed 1997 --puzzles 512 \
  --scowl /usr/share/dict/scowl \
  --blocklist "$here/blocklist.txt" \
  --plan "$here/shipped_plan.txt" \
  --out "$out"
"$maker" check --scowl /usr/share/dict/scowl --blocklist "$here/blocklist.txt" "$out"
