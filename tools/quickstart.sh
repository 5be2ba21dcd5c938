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
#   bash tools/quickstart.sh web      build the game for the browser into
#                                     build-web/site and serve it on 127.0.0.1
#   bash tools/quickstart.sh webtest  build it and test it in headless Chromium
#
# QUORVEL_BUILD names another build folder; QUORVEL_WERROR=ON makes compiler
# warnings errors (CI does that); QUORVEL_JOBS the jobs of the build;
# QUORVEL_FUZZ_PARALLEL the fuzz targets run at a time.  QUORVEL_WEB_BUILD
# names another folder for the web build, QUORVEL_PORT another port to serve
# it on (8016).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVEL_BUILD:-$here/build}"
what="${1:-play}"
web_build="${QUORVEL_WEB_BUILD:-$here/build-web}"
options=()
case "$what" in
  play | test | build | web | webtest) ;;
  sanitize)
    build="${QUORVEL_BUILD:-$here/build-san}"
    options=(-DQUORVEL_SANITIZE=ON)
    ;;
  fuzz)
    build="${QUORVEL_BUILD:-$here/build-fuzz}"
    options=(-DQUORVEL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    ;;
  *)
    echo "usage: $0 play|test|build|sanitize|fuzz [SECONDS]|web|webtest" >&2
    exit 2
    ;;
esac

packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev googletest libgtest-dev
          libbenchmark-dev scowl imagemagick python3-pil groff poppler-utils
          xvfb xdotool desktop-file-utils groff-base)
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

mkdir -p "$build"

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
  log="$build/setup.log"
  : >"$log"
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

jobs="${QUORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
log="$build/build.log"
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
    exec node "$here/web/serve.js" "$web_build/site" "${QUORVEL_PORT:-8016}"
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
