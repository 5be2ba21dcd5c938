#!/usr/bin/env bash
# Quorvel's one-command set-up: installs what is missing, builds, lays out the
# game directory, then plays the game or runs every test.
#
#   bash tools/quickstart.sh play     build and start the game in build/game
#   bash tools/quickstart.sh test     build and run all tests (CTest)
#   bash tools/quickstart.sh build    build only
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVEL_BUILD:-$here/build}"
what="${1:-play}"

packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev googletest libgtest-dev
          libbenchmark-dev scowl imagemagick python3-pil groff poppler-utils)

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

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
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
  *)
    echo "usage: $0 play|test|build" >&2
    exit 2
    ;;
esac
