#!/usr/bin/env bash
# Quorvel's one-command set-up: installs what is missing, builds, lays out the
# game directory, then plays the game or runs every test.
#
#   bash tools/quickstart.sh play     build and start the game in build/game
#   bash tools/quickstart.sh test     build and run all tests (CTest)
#   bash tools/quickstart.sh build    build only
#   bash tools/quickstart.sh sanitize every test under AddressSanitizer and
#                                     UndefinedBehaviorSanitizer (build-sanitize)
#   bash tools/quickstart.sh fuzz [SECONDS]
#                                     every fuzz target for SECONDS each (600),
#                                     built with clang and libFuzzer (build-fuzz)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVEL_BUILD:-$here/build}"
what="${1:-play}"
options=()

packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev googletest libgtest-dev
          libbenchmark-dev scowl imagemagick python3-pil)
case "$what" in
  sanitize)
    build="${QUORVEL_BUILD:-$here/build-sanitize}"
    options=(-DQUORVEL_SANITIZE=ON)
    ;;
  fuzz)
    # clang and its run-time libraries, libFuzzer among them.
    packages+=(clang libclang-rt-14-dev)
    build="${QUORVEL_BUILD:-$here/build-fuzz}"
    options=(-DQUORVEL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs="${QUORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

case "$what" in
  play)
    cd "$build/game"
    exec ./quorvel "${@:2}"
    ;;
  test)
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  build)
    ;;
  sanitize)
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  fuzz)
    bash "$here/tools/fuzz_targets.sh" "$build" "${2:-600}"
    ;;
  *)
    echo "usage: $0 play|test|build|sanitize|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
