#!/usr/bin/env bash
# Checks the Debian package as a player's machine takes it: lintian finds no
# error, warning or pedantic tag in it nor in its source package beside it,
# its AppStream entry validates (pedantic, with and without the network),
# the desktop entry is named after the entry's id, the version is the
# entry's release, `apt-get install` installs it (as root: this changes the
# machine, so CI runs it) with the game in /usr/games and the tools in
# /usr/bin, the installed launcher starts the game in a window with its icon
# under Xvfb, a player's game folder is laid out with the documents linked,
# and `apt-get purge` leaves nothing of the package behind.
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
  stop_game_and_xvfb
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y quorvel >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
! dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q "install ok installed" ||
  fail "quorvel is installed already"

lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$work/lintian.out" 2>&1 || fail "lintian"
# The source package beside it, when it was built there.
dsc=$(dirname "$deb")/quorvel_$(dpkg-deb -f "$deb" Version).dsc
if [ -e "$dsc" ]; then
  lintian --pedantic --fail-on error,warning,pedantic "$dsc" >"$work/lintian-source.out" 2>&1 || fail "lintian on $dsc"
fi
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
metainfo=$(echo "$work"/unpacked/usr/share/metainfo/*.metainfo.xml)
id=$(grep -o '<id>[^<]*' "$metainfo" | cut -c5-)
[ "$metainfo" = "$work/unpacked/usr/share/metainfo/$id.metainfo.xml" ] || fail "the AppStream entry is not named after its id"
[ -f "$work/unpacked/usr/share/applications/$id.desktop" ] || fail "the desktop entry is not named after the AppStream id"
# Validated with the network checks too, as far as this machine reaches.
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.out" 2>&1 || fail "appstreamcli validate"
! grep -q '^[EWIP]:' "$work/appstream.out" || fail "appstreamcli has remarks"
appstreamcli validate --pedantic "$metainfo" >"$work/appstream-net.out" 2>&1 || fail "appstreamcli validate (with the network)"
# The release the package is of is the one the programs and man pages name.
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$(dpkg-deb -f "$deb" Version)" = "$release" ] || fail "the package's version is not the AppStream entry's release $release"
zcat "$work/unpacked/usr/share/man/man6/quorvel.6.gz" | head -n 1 | grep -q "\"Quorvel $release\"" ||
  fail "quorvel(6) does not name release $release"
zcat "$work/unpacked/usr/share/man/man6/quorvel.6.gz" | grep -q '^\.I /usr/share/games/quorvel/$' ||
  fail "quorvel(6) does not name the installed data folder"

# What the package holds, and which of its folders are there before.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$work/contents"
while read -r path; do
  [ -d "$path" ] && echo "$path"
done <"$work/contents" >"$work/folders_before"

installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/apt.out" 2>&1 || fail "apt-get install"
# The game where Debian keeps games, on every player's PATH; the tools where
# every command is, root's PATH included.
[ -x /usr/games/quorvel ] || fail "no quorvel in /usr/games"
grep -q '/usr/games' /etc/login.defs || fail "/usr/games is not on a player's PATH"
for program in tindrel qvmaker; do
  [ -x "/usr/bin/$program" ] || fail "no $program in /usr/bin"
  [ -f "/usr/share/bash-completion/completions/$program" ] || fail "no completion for $program"
  [ "$("/usr/bin/$program" --version)" = "$program (Quorvel) $release" ] || fail "$program --version"
done
[ "$(HOME=$work /usr/games/quorvel --version)" = "Quorvel $release" ] || fail "quorvel --version"

export HOME=$work/home SDL_AUDIODRIVER=dummy
unset XDG_DATA_HOME
mkdir -p "$HOME"
folder=$HOME/.local/share/quorvel
xvfb_log=$work/xvfb.out start_xvfb
(cd "$work" && exec /usr/games/quorvel) >"$work/game.out" 2>&1 &
game=$!
await_window
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (64 x 64)" || fail "the window has no icon"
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
DEBIAN_FRONTEND=noninteractive apt-get purge -y quorvel >"$work/remove.out" 2>&1 || fail "apt-get purge"
left=$(while read -r path; do
  if [ -d "$path" ]; then grep -qx "$path" "$work/folders_before" || echo "$path"
  elif [ -e "$path" ] || [ -L "$path" ]; then echo "$path"
  fi
done <"$work/contents")
[ -z "$left" ] || fail "left after apt-get purge: $left"
dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q "install ok installed" && fail "still installed"
echo "package: lintian clean, installed, started, purged without a trace"
