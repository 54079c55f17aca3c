#!/bin/bash
# Builds Qt's base module (Widgets, PrintSupport, the Windows platform
# plugin) for Windows from Debian's own source of the same Qt version the
# Linux build uses; Debian's Qt tools (moc, uic, rcc) serve as host tools.
# The result goes into the cache's prefix; a finished build is not redone.
#   packaging/windows/build-qt.sh [cache folder]   (default ~/.cache/tavex-windows)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${1:-${TAVEX_WINDOWS_CACHE:-$HOME/.cache/tavex-windows}}
prefix=$cache/prefix
source=$(ls -d "$cache"/src/qt6-base-*/ 2>/dev/null | head -n1)
build=$cache/build/qtbase

if [ -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] && [ -f "$build/.done" ]; then
    echo "Qt for Windows already in $prefix"
    exit 0
fi
if [ -z "$source" ]; then
    echo "No Qt source in $cache/src: run packaging/windows/fetch-sources.sh first." >&2
    exit 1
fi

# Without OpenGL, this Qt's Windows platform plugin does not compile: it is
# built as dynamic OpenGL. Debian's source leaves out the tablet header
# (wintab.h), hence no tablet events. No SQL, network or D-Bus: the program
# uses none of Qt's.
cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
    -DTAVEX_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_opengl_dynamic=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF
cmake --build "$build" --parallel "$(nproc)"
cmake --install "$build"
touch "$build/.done"
echo "Qt for Windows installed in $prefix"
