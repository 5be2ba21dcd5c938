#!/usr/bin/env bash
# Installs the built game into a temporary prefix and starts it as a player
# would: through the installed launcher, from another folder, in a window
# under Xvfb, with XDG_DATA_HOME at a temporary folder.  The first start runs
# the quick setup, which writes QUORVEL.CFG into the player's game folder; the
# second reaches the main menu.  Nothing may be written under the prefix,
# nor anything but CMake's manifest into the build folder.  Also checks the
# documents (installed and linked into the game folder), the stripped
# programs, the desktop entry, the icons, the AppStream entry and the man
# pages, and at the end that the uninstall command removes every file and
# folder the installation made.
#
#   install_launch_test.sh BUILD-FOLDER
set -euo pipefail
build=$1
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_start.sh"

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  stop_game_and_xvfb
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
# Every install rule is of the default component; naming it keeps the build
# folder's install_manifest.txt (of a real installation) as it is.
touch "$work/stamp"
sleep 0.01
cmake --install "$build" --prefix "$prefix" --component Unspecified >"$work/install.out" 2>&1 ||
  fail "cmake --install"
# (Other tests run meanwhile and write their own files and logs elsewhere.)
written=$( (find "$build" -maxdepth 1 -newer "$work/stamp" ! -type d ! -name install_manifest_Unspecified.txt ! -name '*.log'
            find "$build/tools/install" -newer "$work/stamp" ! -type d) )
[ -z "$written" ] || fail "the installation wrote into the build folder: $written"
grep -q "Note: $prefix/bin is not on your PATH" "$work/install.out" || fail "no word about the PATH"

for f in bin/quorvel bin/tindrel bin/qvmaker libexec/quorvel/quorvel; do
  [ -x "$prefix/$f" ] || fail "$f is not installed"
done
for f in share/games/quorvel/PUZZLES/ALLPUZ.DAT share/games/quorvel/assets/GS1.CGA share/games/quorvel/PICDATA \
         share/qvmaker/never_accepted.txt share/qvmaker/never_on_board.txt share/qvmaker/sensitive_keys.txt share/doc/quorvel/README.md; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# The installed puzzle maker checks the installed pack with its own word
# lists and the installed pictures, found without being told.
if [ -d /usr/share/dict/scowl ]; then
  (cd "$work" && "$prefix/bin/qvmaker" check "$prefix/share/games/quorvel/PUZZLES") >"$work/check.out" 2>&1 ||
    fail "the installed qvmaker does not pass the installed pack: $(tail -3 "$work/check.out")"
  grep -q "pictures from the game directory $prefix/share/games/quorvel" "$work/check.out" ||
    fail "the installed qvmaker did not take the installed pictures: $(head -1 "$work/check.out")"
fi
docs="README.TXT QUORVEL.TXT SPRIG.TXT BRINDLE.TXT MANUAL.PDF"
for f in $docs; do
  cmp -s "$build/game/$f" "$prefix/share/doc/quorvel/$f" || fail "$f is not installed in share/doc/quorvel"
  grep -q "$f" "$prefix/share/man/man6/quorvel.6" || fail "quorvel(6) does not name $f"
done
# The installed README's links and the man pages' pointers lead to installed files.
named=$( (grep -oE '(\]\(|src=")docs/[^)#"]*' "$prefix/share/doc/quorvel/README.md" | sed -E 's/^(\]\(|src=")//'
          cat "$prefix"/share/man/man*/{quorvel.6,tindrel.1,qvmaker.1} | grep -oE 'share/doc/quorvel/docs/[A-Za-z_]+\.md' |
            sed 's|^share/doc/quorvel/||') | sort -u)
[ "$(echo "$named" | wc -w)" -gt 5 ] || fail "the README links no documents: $named"
for f in $named; do
  [ -f "$prefix/share/doc/quorvel/$f" ] || fail "$f, which the README or a man page names, is not installed"
done
for f in bin/tindrel bin/qvmaker libexec/quorvel/quorvel; do
  ! readelf -S "$prefix/$f" | grep -qE '\.debug_|\.symtab' || fail "$f is not stripped"
done
metainfo=$prefix/share/metainfo/org.quorvel.quorvel.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream entry"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.out" 2>&1 || fail "appstreamcli validate"
fi
[ "$(head -c 8 "$prefix/share/doc/quorvel/quorvel-play.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the screenshot is not a PNG"

# The desktop entry, and its icon at each size as a PNG of that size.
desktop=$prefix/share/applications/$(grep -o '<id>[^<]*' "$metainfo" | cut -c5-).desktop
desktop-file-validate "$desktop" >"$work/desktop.out" 2>&1 || fail "desktop-file-validate"
[ ! -s "$work/desktop.out" ] || fail "desktop-file-validate has remarks"
grep -qx "Exec=\"$prefix/bin/quorvel\"" "$desktop" || fail "the desktop entry does not start the launcher"
for size in 16 32 48 64 128 192 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quorvel.png
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  [ "$(od -An -tu1 -j 16 -N 8 "$icon" | tr -s ' ')" = " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ] ||
    fail "$icon is not ${size}x${size}"
done

# Each man page renders without a warning, with the release in its footer
# and the installed paths in its text.
release=$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo" | head -n 1)
version=$(sed 's/.*version="\([^"]*\)".*/\1/' <<<"$release")
date=$(sed 's/.*date="\([^"]*\)".*/\1/' <<<"$release")
for page in man6/quorvel.6 man1/tindrel.1 man1/qvmaker.1; do
  groff -ww -z -man -Tutf8 "$prefix/share/man/$page" >"$work/man.out" 2>&1 || fail "groff $page"
  [ ! -s "$work/man.out" ] || fail "$page renders with warnings"
  head -n 1 "$prefix/share/man/$page" | grep -q " \"$date\" \"Quorvel $version\" " ||
    fail "$page has no footer with $version and $date: $(head -n 1 "$prefix/share/man/$page")"
  ! grep -n '@QV_\|PREFIX' "$prefix/share/man/$page" || fail "$page names no real paths"
done
for path in bin/quorvel share/games/quorvel/ share/doc/quorvel/ libexec/quorvel/quorvel libexec/quorvel/uninstall; do
  grep -q "^\.I $prefix/$path\$" "$prefix/share/man/man6/quorvel.6" || fail "quorvel(6) does not name $prefix/$path"
done
grep -q "$prefix/share/qvmaker/never_accepted.txt" "$prefix/share/man/man1/qvmaker.1" ||
  fail "qvmaker(1) does not name its installed word lists"

# The programs' completions, for bash to load when a command is first completed.
for program in quorvel tindrel qvmaker; do
  completion=$prefix/share/bash-completion/completions/$program
  [ -f "$completion" ] || fail "no completion for $program"
  bash -c "source '$completion' && complete -p $program" >/dev/null 2>&1 || fail "the completion of $program does not load"
done
bash -c "source '$prefix/share/bash-completion/completions/qvmaker'; COMP_WORDS=(qvmaker ch); COMP_CWORD=1
  _qvmaker; [ \"\${COMPREPLY[*]}\" = check ]" || fail "qvmaker's completion does not complete its commands"

# From here on the prefix is read-only; its listing must not change.
listing() { (cd "$prefix" && find . -printf '%y %p %l %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
listing >"$work/before.list"
chmod -R a-w "$prefix"

elsewhere=$work/elsewhere
mkdir -p "$elsewhere" "$work/home"
export HOME=$work/home XDG_DATA_HOME=$work/xdg SDL_AUDIODRIVER=dummy
folder=$XDG_DATA_HOME/quorvel

# --help, -h and --version answer on standard output and make nothing, not
# even the game folder.
for word in --help -h --version; do
  (cd "$elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quorvel" "$word" >"$work/word.out" 2>"$work/word.err") ||
    fail "quorvel $word ended with status $?"
  [ ! -s "$work/word.err" ] || fail "quorvel $word wrote on standard error: $(cat "$work/word.err")"
  [ ! -e "$folder" ] && [ -z "$(ls -A "$elsewhere")" ] || fail "quorvel $word made files"
done
(cd "$elsewhere" && "$prefix/bin/quorvel" --help) | grep -qx "This installation's game folder is $folder." ||
  fail "the launcher's --help does not name the game folder"
[ "$(cd "$elsewhere" && "$prefix/bin/quorvel" --version)" = "Quorvel $version" ] || fail "quorvel --version"

# Without a display the launcher still lays out the game folder, saying where
# it is on its first start, and the game says why it cannot start.
(cd "$elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/quorvel" >"$work/nodisplay.out" 2>&1) &&
  fail "the game started without a display"
grep -q "no display available" "$work/nodisplay.out" || fail "no 'no display available'"
grep -qx "Quorvel keeps your settings, progress and screenshots in the game folder $folder" "$work/nodisplay.out" ||
  fail "the first start does not say where the game folder is"
(cd "$elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/quorvel" 2>&1) | grep -q "game folder" &&
  fail "a later start says where the game folder is again"
[ "$(readlink "$folder/quorvel")" = "$prefix/libexec/quorvel/quorvel" ] || fail "the game is not linked into $folder"
for entry in assets icons patdata PICDATA PUZZLES; do
  [ "$(readlink "$folder/$entry")" = "$prefix/share/games/quorvel/$entry" ] || fail "$entry is not linked into $folder"
done
for f in $docs; do
  [ "$(readlink "$folder/$f")" = "$prefix/share/doc/quorvel/$f" ] || fail "$f is not linked into $folder"
done
[ -d "$folder/save" ] && [ ! -L "$folder/save" ] || fail "no save folder of the player's own"
[ ! -e "$folder/QUORVEL.CFG" ] || fail "QUORVEL.CFG written without the quick setup"

# Without XDG_DATA_HOME (or with a relative one) the folder is ~/.local/share/quorvel.
(cd "$elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME=relative \
   "$prefix/bin/quorvel" >/dev/null 2>&1) || true
[ -L "$HOME/.local/share/quorvel/quorvel" ] || fail "no game folder in ~/.local/share"
[ ! -e "$elsewhere/relative" ] || fail "a relative XDG_DATA_HOME was used"

# A display of our own.
xvfb_log=$work/xvfb.out start_xvfb

# Starts the launcher from the other folder; waits for the game's window.
start() {
  (cd "$elsewhere" && exec "$prefix/bin/quorvel" "$@") >"$work/$run.out" 2>&1 &
  game=$!
  await_window
}
key() { xdotool key --window "$window" "$1"; }

# First start: the quick setup, on a machine without a sound device: its
# questions come with no word about the sound (no sound is played).  Each
# key is given once the game has had time to wait for it (a key waiting
# before a question is discarded).
run=first
SDL_AUDIODRIVER=no-such-driver start
# The window wears the game's icon.
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (64 x 64)" || fail "the window has no icon of 64x64"
for k in space n y n e; do
  sleep 0.4
  key "$k"
done
# Its last message stays in the window until a key (and is on standard
# output at once).
for _ in $(seq 100); do grep -q "Config was saved" "$work/first.out" && break; sleep 0.1; done
sleep 0.3
kill -0 "$game" 2>/dev/null || fail "the quick setup's last message did not stay in the window"
xdotool keydown --window "$window" space   # the window goes at once: no key release to send
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game" || fail "the quick setup ended with status $?"
game=""
grep -q "Config was saved - you can start Quorvel" "$work/first.out" || fail "the quick setup did not save"
! grep -q "No sound device" "$work/first.out" || fail "the quick setup spoke of the sound device"
printf '.\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n' | cmp -s - "$folder/QUORVEL.CFG" || fail "QUORVEL.CFG is not as answered"

# The player's own puzzle pack in place of the installed one stays.
rm "$folder/PUZZLES"
cp -r "$prefix/share/games/quorvel/PUZZLES" "$folder/PUZZLES"
chmod -R u+w "$folder/PUZZLES"
touch "$folder/PUZZLES/MINE.TXT"

# Second start, traced: the start-up screen (a key ends its wait), then the menu.
run=second
start /T
for _ in $(seq 200); do
  grep -q "Starting Game Select" "$folder/TRACE.TXT" 2>/dev/null && break
  kill -0 "$game" 2>/dev/null || fail "the game ended before the menu"
  grep -q "Load Puzzle Headers" "$folder/TRACE.TXT" 2>/dev/null && key space
  sleep 0.1
done
grep -q "Starting Game Select" "$folder/TRACE.TXT" 2>/dev/null || fail "the menu was not reached"
kill "$game"
wait "$game" 2>/dev/null || true
game=""

[ -d "$folder/PUZZLES" ] && [ ! -L "$folder/PUZZLES" ] && [ -e "$folder/PUZZLES/MINE.TXT" ] ||
  fail "the player's puzzle pack was replaced"
[ -z "$(ls -A "$elsewhere")" ] || fail "files written in the folder the game was started from"
chmod -R u+w "$prefix"
listing >"$work/after.list"
diff "$work/before.list" "$work/after.list" >"$work/prefix.out" || fail "the prefix changed"

# One command removes it all: the prefix was made by the installation, so
# nothing of it stays; a folder that was there before stays, with what else
# it holds.
"$prefix/libexec/quorvel/uninstall" >"$work/uninstall.out" 2>&1 || fail "uninstall"
[ ! -e "$prefix" ] || fail "left after uninstalling: $(cd "$prefix" && find . | head -n 5)"
mkdir -p "$prefix/share/man/man6" "$prefix/bin"
touch "$prefix/share/man/man6/other.6"
cmake --install "$build" --prefix "$prefix" --component Unspecified >"$work/install.out" 2>&1 ||
  fail "cmake --install into a folder with others' files"
"$prefix/libexec/quorvel/uninstall" >"$work/uninstall.out" 2>&1 || fail "uninstall"
[ "$(cd "$prefix" && find . | sort | tr '\n' ' ')" = ". ./bin ./share ./share/man ./share/man/man6 ./share/man/man6/other.6 " ] ||
  fail "uninstalling removed too much or too little: $(cd "$prefix" && find . | sort | tr '\n' ' ')"

# Installed as the quick start installs as root: staged under DESTDIR, then
# copied into place; its record names the real paths, so the uninstall
# command removes it all again.
rm -rf "$prefix"
stage=$work/stage
DESTDIR=$stage QUORVEL_STAGED_INSTALL=1 cmake --install "$build" --prefix "$prefix" --component Unspecified \
  >"$work/install.out" 2>&1 || fail "cmake --install into a stage"
[ ! -e "$prefix" ] || fail "the staged installation wrote into the prefix"
grep -q "Note: $prefix/bin is not on your PATH" "$work/install.out" || fail "no word about the PATH when staged"
cp -R "$stage/." /
[ -x "$prefix/bin/quorvel" ] || fail "the staged installation is not in place"
"$prefix/libexec/quorvel/uninstall" >"$work/uninstall.out" 2>&1 || fail "uninstall"
[ ! -e "$prefix" ] || fail "left after uninstalling the staged installation: $(cd "$prefix" && find . | head -n 5)"
echo "installed, launched twice, prefix unchanged, uninstalled"
