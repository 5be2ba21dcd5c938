#!/usr/bin/env bash
# Checks the Debian package as a player's machine takes it: lintian finds no
# error and no warning, its AppStream entry validates, `apt-get install`
# installs it (as root: this changes the machine, so CI runs it), the
# installed launcher starts the game in a window under Xvfb, a player's game
# folder is laid out with the documents linked, and `apt-get remove` leaves
# nothing of the package behind.
#
#   package_test.sh PACKAGE.deb
set -euo pipefail
deb=$(readlink -f "$1")
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_start.sh"

work=$(mktemp -d)
xvfb=""
game=""
installed=0
cleanup() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y quorvel >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
! dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q "install ok installed" ||
  fail "quorvel is installed already"

lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1 || fail "lintian"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/org.quorvel.Quorvel.metainfo.xml" \
  >"$work/appstream.out" 2>&1 || fail "appstreamcli validate"

# What the package holds, and which of its folders are there before.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$work/contents"
while read -r path; do
  [ -d "$path" ] && echo "$path"
done <"$work/contents" >"$work/folders_before"

installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/apt.out" 2>&1 || fail "apt-get install"
for program in quorvel tindrel qvmaker; do
  [ -x "/usr/games/$program" ] || fail "no $program in /usr/games"
done
# /usr/games is on every player's PATH (not root's).
grep -q '/usr/games' /etc/login.defs || fail "/usr/games is not on a player's PATH"

export HOME=$work/home SDL_AUDIODRIVER=dummy
unset XDG_DATA_HOME
mkdir -p "$HOME"
folder=$HOME/.local/share/quorvel
xvfb_log=$work/xvfb.out start_xvfb
(cd "$work" && exec /usr/games/quorvel) >"$work/game.out" 2>&1 &
game=$!
await_window
kill "$game"
wait "$game" 2>/dev/null || true
game=""
[ "$(readlink "$folder/quorvel")" = /usr/libexec/quorvel/quorvel ] || fail "the game is not linked into $folder"
[ "$(readlink "$folder/PUZZLES")" = /usr/share/games/quorvel/PUZZLES ] || fail "the puzzles are not linked"
for f in README.TXT QUORVEL.TXT SPRIG.TXT BRINDLE.TXT MANUAL.PDF; do
  [ "$(readlink "$folder/$f")" = "/usr/share/doc/quorvel/$f" ] || fail "$f is not linked into $folder"
done
# The README and the documents it links stay readable where they lie, as the
# man pages name them.
for f in README.md docs/HACKING.md docs/tindrel.md docs/puzzles.md docs/play_screen.png; do
  [ -f "/usr/share/doc/quorvel/$f" ] || fail "/usr/share/doc/quorvel/$f is not installed"
done

installed=0
DEBIAN_FRONTEND=noninteractive apt-get remove -y quorvel >"$work/remove.out" 2>&1 || fail "apt-get remove"
left=$(while read -r path; do
  if [ -d "$path" ]; then grep -qx "$path" "$work/folders_before" || echo "$path"
  elif [ -e "$path" ] || [ -L "$path" ]; then echo "$path"
  fi
done <"$work/contents")
[ -z "$left" ] || fail "left after apt-get remove: $left"
dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q "install ok installed" && fail "still installed"
echo "package: lintian clean, installed, started, removed without a trace"
