#!/usr/bin/env bash
# Sets up a Debian machine for TAVEX Anàlisi, builds it, and then either
# starts the program (run) or runs every test headless (test).
#   scripts/dev.sh run              install what is missing, build, start the program
#   scripts/dev.sh test [preset…]   install what is missing, build and run all tests in
#                                   each preset: dev (warnings as errors) and sanitize
#                                   (address and undefined behaviour); both by default
#   scripts/dev.sh bench            install what is missing, build, run the benchmarks
#   scripts/dev.sh package          install what is missing, build, make the Debian
#                                   package in build/package
#   scripts/dev.sh windows          cross-build for Windows, make the installer, try
#                                   it and the core suites under Wine
#                                   (packaging/windows/build-all.sh)
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-run}
[ $# -gt 0 ] && shift

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlcipher-dev sqlcipher
  libpq-dev
  libxlsxwriter-dev
  mdbtools-dev
  qtkeychain-qt6-dev dbus-daemon
  fonts-liberation
  qt6-translations-l10n
  libgtest-dev
  # Two suites read the parts of the workbooks we write.
  zlib1g-dev
  qt6-base-private-dev
  poppler-utils
  locales
  # The tests start a throwaway PostgreSQL cluster of their own.
  postgresql
)
# Making the Debian package (dependencies computed from the binaries).
package_tools=(dpkg-dev file)
# The tests also check the package as Debian's own tools do.
package_checkers=(lintian desktop-file-utils appstream)

install_missing() {
  local missing=()
  for p in "$@"; do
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

# The export tests run under the C, C.UTF-8 and Catalan locales: generate the
# Catalan one when the machine lacks it.
ensure_test_locales() {
  locale -a 2>/dev/null | grep -qix 'ca_ES\.utf-\?8' && return 0
  echo "Generating the locale ca_ES.UTF-8"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  if grep -q '^# *ca_ES.UTF-8 UTF-8' /etc/locale.gen; then
    "${sudo[@]}" sed -i 's/^# *\(ca_ES.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^ca_ES.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ca_ES.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen
}

# Configures and builds one preset of CMakePresets.json into build/<preset>.
build_preset() {
  local preset=$1 launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake --preset "$preset" "${launcher[@]}"
  cmake --build --preset "$preset" -j"$(nproc)"
}

# The sanitizers halt on the first error; the build runs test programs too
# (test discovery, the norms tool), so the options hold for it as well.
sanitizer_environment() {
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
}

case "$mode" in
  package) install_missing "${packages[@]}" "${package_tools[@]}" ;;
  test) install_missing "${packages[@]}" "${package_tools[@]}" "${package_checkers[@]}" ;;
  *) install_missing "${packages[@]}" ;;
esac

case "$mode" in
  run)
    build_preset dev
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: set DISPLAY (or run under xvfb-run) to see the window." >&2
    fi
    exec build/dev/bin/tavex
    ;;
  test)
    ensure_test_locales
    presets=("$@")
    [ ${#presets[@]} -eq 0 ] && presets=(dev sanitize)
    for preset in "${presets[@]}"; do
      echo "== Tests in preset $preset"
      (
        [ "$preset" = sanitize ] && sanitizer_environment
        build_preset "$preset"
        ctest --preset "$preset" -j"$(nproc)"
      )
    done
    ;;
  bench)
    build_preset dev
    for b in build/dev/bin/bench_*; do [ -x "$b" ] && QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$b"; done
    ;;
  package)
    build_preset dev
    cpack --config build/dev/CPackConfig.cmake -B build/package
    ls build/package/*.deb
    ;;
  windows)
    exec packaging/windows/build-all.sh
    ;;
  *)
    echo "Usage: scripts/dev.sh run|test|bench|package|windows" >&2
    exit 2
    ;;
esac
