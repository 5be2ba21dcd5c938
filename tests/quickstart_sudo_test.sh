#!/usr/bin/env bash
# The quick start run the ways a player runs it with root at hand, in a copy
# of the set-up script in a tree of a throwaway user's own, with a stand-in
# for CMake that notes who runs it:
#   - through sudo (SUDO_USER set, as root), it builds as the user who ran
#     sudo, and the build folder and everything in it stay that user's;
#   - as that user again, with a file of root's left in the build folder, it
#     names the file and the command that gives the folder back, and builds
#     nothing (no other log's tail);
#   - as root itself in that user's tree, it refuses, saying what to run.
# Adds a user to the machine (and removes it), so it needs root; CI runs it.
#
#   quickstart_sudo_test.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_start.sh"   # for fail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

[ "$(id -u)" -eq 0 ] || { echo "quickstart_sudo_test: needs root (it adds a user); skipped"; exit 0; }
work=$(mktemp -d)
chmod 755 "$work"
user=qvsetup$$
cleanup() {
  userdel "$user" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
useradd -M -d "$work/home" -s /bin/sh "$user"
mkdir -p "$work/home" "$work/tree/tools" "$work/bin"
cp "$here/tools/quickstart.sh" "$work/tree/tools/"
touch "$work/tree/CMakeLists.txt"
chown -R "$user:" "$work/home" "$work/tree"
# CMake's stand-in: who configured or built, and a file written in the build
# folder as the real one writes there.
cat >"$work/bin/cmake" <<'EOF'
#!/bin/sh
echo "$(id -un) $*" >>"$QV_CALLS"
[ "$1" = -S ] && touch "$4/CMakeCache.txt"
exit 0
EOF
chmod 755 "$work/bin/cmake"
: >"$work/calls"
chmod 666 "$work/calls"
export PATH="$work/bin:$PATH" QV_CALLS=$work/calls
build=$work/tree/build

# Through sudo.
(cd "$work/tree" && SUDO_USER=$user SUDO_UID=$(id -u "$user") SUDO_GID=$(id -g "$user") \
   bash tools/quickstart.sh build) >"$work/sudo.out" 2>&1 || fail "under sudo the set-up failed"
grep -q "^Building as $user" "$work/sudo.out" || fail "under sudo it did not say it builds as $user"
[ "$(cut -d' ' -f1 "$work/calls" | sort -u)" = "$user" ] || fail "CMake ran as $(cut -d' ' -f1 "$work/calls" | sort -u | tr '\n' ' ')"
[ -e "$build/CMakeCache.txt" ] || fail "nothing was configured"
[ -z "$(find "$build" ! -user "$user")" ] || fail "files not $user's in the build folder: $(find "$build" ! -user "$user")"

# A file of root's in the build folder (as an earlier `sudo` run of the old
# set-up left): named with the command that mends it, nothing built.
touch "$build/build-build.log"
chown root: "$build/build-build.log"
: >"$work/calls"
(cd "$work/tree" && runuser -u "$user" -- bash tools/quickstart.sh build) >"$work/owner.out" 2>&1 &&
  fail "it built in a folder with root's files"
grep -q "sudo chown -R $user: $build" "$work/owner.out" || fail "no command that gives the folder back"
grep -q "$build/build-build.log" "$work/owner.out" || fail "the file of root's is not named"
! grep -q "last lines of\|Configuring failed" "$work/owner.out" || fail "a log's tail instead of the reason"
[ ! -s "$work/calls" ] || fail "CMake ran: $(cat "$work/calls")"

# Root itself in the user's tree.
rm "$build/build-build.log"
(cd "$work/tree" && env -u SUDO_USER bash tools/quickstart.sh build) >"$work/root.out" 2>&1 &&
  fail "root built in $user's tree"
grep -q "su $user -c 'bash $work/tree/tools/quickstart.sh build'" "$work/root.out" || fail "no command to run as $user"
[ ! -s "$work/calls" ] || fail "CMake ran as root: $(cat "$work/calls")"
[ -z "$(find "$build" ! -user "$user")" ] || fail "root left files in the build folder"
echo "quick start: built as the user under sudo; a folder of another's named with its mend; root kept out"
