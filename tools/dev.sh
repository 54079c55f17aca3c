#!/usr/bin/env bash
# Sets up a Debian machine for TAVEX Anàlisi, builds it, and then either
# starts the program (run) or runs every test headless (test).
#   tools/dev.sh run     install what is missing, build, start the program
#   tools/dev.sh test    install what is missing, build, run all tests
#   tools/dev.sh bench   install what is missing, build, run the benchmarks
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-run}
build=${TAVEX_BUILD_DIR:-build}

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlcipher-dev sqlcipher
  fonts-liberation
  libgtest-dev
  poppler-utils
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build_all() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j"$(nproc)"
}

install_missing
build_all

case "$mode" in
  run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: set DISPLAY (or run under xvfb-run) to see the window." >&2
    fi
    exec "$build/bin/tavex"
    ;;
  test)
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
    ;;
  bench)
    for b in "$build"/bin/bench_*; do [ -x "$b" ] && QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$b"; done
    ;;
  *)
    echo "Usage: tools/dev.sh run|test|bench" >&2
    exit 2
    ;;
esac
