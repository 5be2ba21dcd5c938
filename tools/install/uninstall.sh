#!/bin/sh
# PREFIX/libexec/quorvel/uninstall: removes this installation of Quorvel.
#
# Reads the record beside it (installed.txt, written by the installation):
# removes every file it names ("f PATH"), then every folder the installation
# made ("d PATH", deepest first) that is empty now.  Nothing else is touched:
# a folder that was there before, or that holds something of someone else's,
# stays, and so does each player's own game folder.
set -eu

here=$(dirname "$(readlink -f "$0")")
record=$here/installed.txt
[ -f "$record" ] || { echo "uninstall: no record of the installation ($record)" >&2; exit 1; }
# The record goes with the rest: read it whole first.
lines=$(cat "$record")

status=0
printf '%s\n' "$lines" | while IFS= read -r line; do
  case $line in
    "f "*)
      file=${line#f }
      if [ -e "$file" ] || [ -L "$file" ]; then rm -f -- "$file" || exit 1; fi
      ;;
  esac
done || status=1
printf '%s\n' "$lines" | while IFS= read -r line; do
  case $line in
    "d "*)
      dir=${line#d }
      if [ -d "$dir" ] && [ -z "$(ls -A "$dir")" ]; then rmdir -- "$dir" || exit 1; fi
      ;;
  esac
done || status=1
if [ "$status" -ne 0 ]; then
  echo "uninstall: some files could not be removed (root's installation needs sudo)" >&2
  exit 1
fi
echo "Quorvel is uninstalled."
