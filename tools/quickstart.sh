#!/usr/bin/env bash
# Quorvel's one-command set-up: installs the Debian packages that are missing
# (as root, or through sudo), builds, lays out the game directory, then plays
# the game or runs every test.  One line per step; the package manager's, the
# compiler's and the tests' output go to log files in the build folder, and a
# log's end is shown when its step fails.
#
#   bash tools/quickstart.sh play     build and start the game in build/game
#   bash tools/quickstart.sh test     build and run all tests (CTest)
#   bash tools/quickstart.sh build    build only
#   bash tools/quickstart.sh sanitize every test under AddressSanitizer and
#                                     UndefinedBehaviorSanitizer (in build-san)
#   bash tools/quickstart.sh fuzz [SECONDS]
#                                     every fuzz target for SECONDS each (600),
#                                     built with clang and libFuzzer (in build-fuzz)
#   bash tools/quickstart.sh web [PORT]
#                                     build the game for the browser into
#                                     build-web/site and serve it on 127.0.0.1
#                                     at PORT (8016)
#   bash tools/quickstart.sh webtest  build it and test it in headless Chromium
#   bash tools/quickstart.sh install [PREFIX]
#                                     install the built game into PREFIX
#                                     (/usr/local), as root through sudo when
#                                     PREFIX is not yours; nothing is written
#                                     into the build folder as root
#   bash tools/quickstart.sh uninstall [PREFIX]
#                                     remove that installation again
#   bash tools/quickstart.sh deb      build the Debian package quorvel_*.deb
#                                     (in build-deb) and check it with lintian
#
# `play` and `build` install the packages that building and playing need,
# `test` and the others also those of the tests.
#
# Run through sudo, it installs the packages as root and then builds (and
# plays, tests, packages) as the user who ran sudo, so that the build folders
# stay theirs.  Run as root itself, it builds as root only in a tree of
# root's.  A build folder with files of another user (as one left by an
# earlier run as root) is named with the command that gives it back, before
# anything is built in it.
#
# QUORVEL_BUILD names another build folder; QUORVEL_WERROR=ON makes compiler
# warnings errors (CI does that); QUORVEL_JOBS the jobs of the build;
# QUORVEL_FUZZ_PARALLEL the fuzz targets run at a time.  QUORVEL_WEB_BUILD
# names another folder for the web build, QUORVEL_PORT the port to serve it on
# when none is given (8016).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVEL_BUILD:-$here/build}"
what="${1:-play}"
web_build="${QUORVEL_WEB_BUILD:-$here/build-web}"
options=()
usage() {
  echo "usage: $0 play|test|build|sanitize|fuzz [SECONDS]|web [PORT]|webtest|install [PREFIX]|uninstall [PREFIX]|deb" >&2
  exit 2
}
# Only play passes on what follows (to the game); the others take at most
# the one argument they name.
case "$what" in
  play) ;;
  fuzz | install | uninstall) (($# <= 2)) || usage ;;
  web)
    (($# <= 2)) || usage
    port="${2:-${QUORVEL_PORT:-8016}}"
    if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
      echo "$0 web: \"$port\" is not a port number (1 to 65535)" >&2
      exit 2
    fi
    port=$((10#$port))
    ;;
  *) (($# <= 1)) || usage ;;
esac
case "$what" in
  play | test | build | web | webtest) ;;
  install | uninstall) ;;
  deb) build="${QUORVEL_BUILD:-$here/build-deb}" ;;
  sanitize)
    build="${QUORVEL_BUILD:-$here/build-san}"
    options=(-DQUORVEL_SANITIZE=ON)
    ;;
  fuzz)
    build="${QUORVEL_BUILD:-$here/build-fuzz}"
    options=(-DQUORVEL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    ;;
  *) usage ;;
esac

# Root runs these, and sudo for a user who is not root.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; return; fi
  command -v sudo >/dev/null 2>&1 || {
    echo "This needs root: run it as root (for example after \"su -\"), or install sudo." >&2
    exit 1
  }
  sudo "$@"
}

# Installing and uninstalling: the build is there already, and nothing is
# written into it as root.
if [ "$what" = install ] || [ "$what" = uninstall ]; then
  prefix="${2:-/usr/local}"
  case "$prefix" in /*) ;; *) prefix="$PWD/$prefix" ;; esac
  # The nearest folder of the prefix that is there says who may write it.
  existing="$prefix"
  while [ ! -e "$existing" ]; do existing=$(dirname "$existing"); done
  mine=0
  if [ -w "$existing" ]; then mine=1; fi
  if [ "$what" = uninstall ]; then
    remover="$prefix/libexec/quorvel/uninstall"
    [ -x "$remover" ] || { echo "No installation of Quorvel with a record in $prefix ($remover)" >&2; exit 1; }
    if [ "$mine" = 1 ]; then exec "$remover"; fi
    as_root "$remover"
    exit 0
  fi
  [ -x "$build/game/quorvel" ] || {
    echo "The game is not built in $build: run bash tools/quickstart.sh build first." >&2
    exit 1
  }
  owner=$(stat -c %u "$build")
  if [ "$mine" = 1 ] && [ "$owner" = "$(id -u)" ]; then
    exec cmake --install "$build" --prefix "$prefix"
  fi
  # Installed into a folder of its own as the build's owner, then copied
  # into place by root: the files under the prefix are root's, the build
  # folder stays its owner's.
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  as_owner=()
  if [ "$owner" != "$(id -u)" ]; then
    chown "$owner" "$stage"
    as_owner=(setpriv --reuid="$owner" --regid="$(stat -c %g "$build")" --clear-groups)
  fi
  echo "Installing into $prefix"
  "${as_owner[@]}" env DESTDIR="$stage" QUORVEL_STAGED_INSTALL=1 cmake --install "$build" --prefix "$prefix" --component Unspecified >"$stage.log" 2>&1 || {
    cat "$stage.log" >&2
    rm -f "$stage.log"
    exit 1
  }
  grep -v '^-- ' "$stage.log" || true
  rm -f "$stage.log"
  as_root cp -R --no-preserve=ownership "$stage/." /
  echo "Installed; to remove it again: bash tools/quickstart.sh uninstall $prefix"
  exit 0
fi

# Under sudo: the user who ran it, who builds.
invoker=""
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] && id -u "$SUDO_USER" >/dev/null 2>&1; then
  invoker=$SUDO_USER
fi
as_invoker() {
  if [ -n "$invoker" ]; then runuser -u "$invoker" -- "$@"; else "$@"; fi
}
builder=${invoker:-$(id -un)}
builder_uid=$(id -u "$builder")

# Nothing is built as one user in another's folder: root in a user's tree
# would leave files the user cannot change, a user in a folder with root's
# files cannot write there.  Said before any step, with what to run.
check_owner() {
  local owner
  if [ "$builder_uid" -eq 0 ] && [ "$(stat -c %u "$here")" -ne 0 ]; then
    owner=$(stat -c %U "$here")
    cat >&2 <<EOF
This tree belongs to $owner: building it as root would leave files there that $owner cannot
change. Run the command as $owner (with sudo for the packages, if any are missing):
    su $owner -c 'bash $here/tools/quickstart.sh $what'
EOF
    exit 1
  fi
  [ -e "$build" ] || return 0
  local other
  other=$(find "$build" ! -user "$builder_uid" -print -quit 2>/dev/null || true)
  [ -n "$other" ] || return 0
  owner=$(stat -c %U "$other")
  cat >&2 <<EOF
The build folder $build holds files of $owner (such as $other),
left by an earlier run as $owner; $builder cannot build there. Give it back to $builder with
    sudo chown -R $builder: $build
(or, as root, chown -R $builder: $build), then run this command again.
EOF
  exit 1
}
if [ "$what" != install ] && [ "$what" != uninstall ]; then check_owner; fi

# What building and playing need; the tests need more.
packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev groff groff-base)
case "$what" in
  play | build | deb | web) ;;
  *) packages+=(googletest libgtest-dev libbenchmark-dev scowl imagemagick python3-pil poppler-utils
                xvfb xdotool desktop-file-utils appstream) ;;
esac
# The package: debhelper and its tools, lintian and appstream to check it.
if [ "$what" = deb ]; then packages+=(build-essential debhelper dpkg-dev fakeroot lintian appstream); fi
# The fuzz build: clang and its run-time libraries, libFuzzer among them.
if [ "$what" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi
# The web build: emscripten, and chromium for its test.
case "$what" in
  web) packages+=(emscripten nodejs) ;;
  webtest) packages+=(emscripten nodejs chromium) ;;
esac

# Shows the last lines of a log after a failed step.
show_log_end() {
  echo "---- last lines of $1 ----" >&2
  tail -n "${2:-25}" "$1" >&2
  echo "---- (whole log: $1) ----" >&2
}

as_invoker mkdir -p "$build" || {
  echo "$builder cannot make the build folder $build." >&2
  exit 1
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1 || ! sudo -v; then
      cat >&2 <<EOF
Quorvel needs these Debian packages, which are not installed:
    ${missing[*]}
Installing them needs root. Run this as root (for example after "su -"):
    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}
or install sudo and give yourself the right to use it; then run this command again.
EOF
      exit 1
    fi
    sudo=(sudo)
  fi
  log="$build/setup-$what.log"
  as_invoker sh -c ': >"$1"' sh "$log"
  echo "Installing ${#missing[@]} Debian packages: ${missing[*]} (log: $log)"
  echo "Updating the package lists"
  if ! "${sudo[@]}" apt-get update >>"$log" 2>&1; then
    echo "Updating the package lists failed." >&2
    show_log_end "$log"
    exit 1
  fi
  echo "Installing the packages"
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
       apt-get install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
    echo "Installing the packages failed." >&2
    show_log_end "$log"
    exit 1
  fi
fi

# The packages are in place: the rest is the invoking user's.
if [ -n "$invoker" ]; then
  echo "Building as $invoker, who ran sudo"
  exec runuser -u "$invoker" -- env -u SUDO_USER -u SUDO_UID -u SUDO_GID -u SUDO_COMMAND \
    bash "$here/tools/quickstart.sh" "$@"
fi

jobs="${QUORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The Debian package, source and binary, built by debhelper from a copy of
# the tree (the build folders left out) in build-deb, and both checked with
# lintian: no error, no warning, no pedantic tag.
if [ "$what" = deb ]; then
  version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
  arch=$(dpkg-architecture -qDEB_HOST_ARCH)
  src="$build/quorvel-$version"
  rm -rf "$src"
  mkdir -p "$src"
  tar -C "$here" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$src" -xf -
  log="$build/package.log"
  echo "Building the package (log: $log)"
  rm -f "$build"/quorvel_*
  if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) >"$log" 2>&1; then
    echo "Building the package failed." >&2
    show_log_end "$log" 40
    exit 1
  fi
  deb="$build/quorvel_${version}_${arch}.deb"
  log="$build/lintian.log"
  echo "Checking it with lintian (log: $log)"
  lintian --pedantic --fail-on error,warning,pedantic "$build/quorvel_${version}_${arch}.changes" >"$log" 2>&1 || {
    echo "lintian has errors, warnings or pedantic remarks:" >&2
    cat "$log" >&2
    exit 1
  }
  echo "The package is $deb (its source: $build/quorvel_$version.dsc); install it with: sudo apt-get install $deb"
  exit 0
fi

options+=(-DQUORVEL_TESTS="$(case "$what" in play | build | web) echo AUTO ;; *) echo ON ;; esac)")
log="$build/build-$what.log"
echo "Configuring (log: $log)"
if ! cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DQUORVEL_WERROR="${QUORVEL_WERROR:-OFF}" "${options[@]}" >"$log" 2>&1; then
  echo "Configuring failed." >&2
  show_log_end "$log"
  exit 1
fi
# The web build needs of the native one only the game directory's data and
# the drawn icons.
targets=()
case "$what" in web | webtest) targets=(--target gamedir desktop_icon) ;; esac
echo "Building"
if ! cmake --build "$build" -j "$jobs" "${targets[@]}" >>"$log" 2>&1; then
  echo "Building failed." >&2
  show_log_end "$log" 40
  exit 1
fi
warnings=$(grep -c 'warning:' "$log" || true)
if [ "$warnings" -gt 0 ]; then echo "The compiler gave $warnings warnings (in $log)"; fi

# The web build: emscripten's compiler, the page and the data from build/game.
if [ "$what" = web ] || [ "$what" = webtest ]; then
  export NODE_PATH=/usr/share/nodejs   # where Debian keeps emscripten's acorn
  mkdir -p "$web_build"
  log="$web_build/build.log"
  echo "Configuring the web build (log: $log)"
  if ! emcmake cmake -S "$here" -B "$web_build" -DCMAKE_BUILD_TYPE=Release \
       -DQUORVEL_GAME_DATA="$build/game" -DQUORVEL_ICON_DIR="$build/tools/install/icons" \
       -DQUORVEL_SHOTS_DIR="$build/manual_shots" \
       -DQUORVEL_WERROR="${QUORVEL_WERROR:-OFF}" >"$log" 2>&1; then
    echo "Configuring the web build failed." >&2
    show_log_end "$log"
    exit 1
  fi
  echo "Building the web build"
  if ! cmake --build "$web_build" -j "$jobs" >>"$log" 2>&1; then
    echo "Building the web build failed." >&2
    show_log_end "$log" 40
    exit 1
  fi
fi

case "$what" in
  web)
    echo "The site is in $web_build/site"
    exec node "$here/web/serve.js" "$web_build/site" "$port"
    ;;
  webtest)
    echo "Testing in headless Chromium"
    exec node "$here/web/browser_test.js" "$web_build"
    ;;
  play)
    echo "Starting the game in $build/game"
    cd "$build/game"
    exec ./quorvel "${@:2}"
    ;;
  test | sanitize)
    log="$build/test.log"
    echo "Testing (log: $log)"
    status=0
    ctest --test-dir "$build" --output-on-failure -j "$jobs" >"$log" 2>&1 || status=$?
    # Everything but the start and pass lines: the output of failed tests and
    # CTest's summary.
    grep -vE '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Test project |^Internal ctest changing into directory|^$' "$log" || true
    exit "$status"
    ;;
  fuzz)
    echo "Fuzzing every target for ${2:-600} seconds (logs: $build/fuzz-logs)"
    bash "$here/tools/fuzz_targets.sh" "$build" "${2:-600}"
    ;;
esac
