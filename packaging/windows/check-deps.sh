#!/bin/bash
# Proves each library build-deps.sh installed loads and works on Windows:
# a small program per library (packaging/windows/probes/) is compiled with
# MinGW against the prefix, found through its pkg-config file as the
# program's build finds it, and run under Wine. A library not built yet is
# reported as skipped. Exit status 1 if any probe fails.
#   packaging/windows/check-deps.sh [cache folder]   (default ~/.cache/tavex-windows)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${1:-${TAVEX_WINDOWS_CACHE:-$HOME/.cache/tavex-windows}}
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix
marks=$prefix/share/tavex-windows
out=$cache/probes
host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
unset PKG_CONFIG_PATH
export WINEPREFIX=$cache/wine WINEDEBUG=-all
# Wine's first start sets up its prefix and says so: not in a probe's output.
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1

# Wine sees the Linux file system as drive Z:.
windows_path() { echo "Z:${1//\//\\}"; }

runtime=$(dirname "$($cxx -print-libgcc-file-name)")
WINEPATH="$(windows_path "$prefix/bin");$(windows_path "$runtime");$(windows_path /usr/$host/lib)"
export WINEPATH

# Probes write into a folder named with an accent, as the data folder is.
rm -rf "$out/work"
mkdir -p "$out/work/TAVEXAnàlisi"
chmod 0700 "$out/work" "$out/work/TAVEXAnàlisi"
failed=0

# probe NAME COMPILER SOURCE PACKAGE [FLAGS...]: compiles SOURCE against
# the pkg-config PACKAGE ("-" for none) into NAME.exe and runs it with a
# work folder as argument.
probe() {
    local name=$1 compiler=$2 source=$here/probes/$3 package=$4 flags=()
    shift 4
    if [ ! -f "$marks/$name.done" ]; then
        echo "-- $name: skipped (not built)"
        return
    fi
    if [ "$package" != - ]; then
        read -r -a flags <<<"$(pkg-config --cflags --libs "$package")"
    fi
    if ! "$compiler" -O1 -Wall -o "$out/$name.exe" "$source" "${flags[@]}" "$@"; then
        echo "-- $name: FAILED to compile the probe"
        failed=1
        return
    fi
    local text status
    text=$(timeout 300 wine "$out/$name.exe" "$(windows_path "$out/work")" 2>&1 | tr -d '\r')
    status=$?
    if [ $status -eq 0 ] && declare -F "verify_$name" >/dev/null; then
        text+=$("verify_$name") || status=1
    fi
    if [ $status -eq 0 ]; then
        echo "-- $name: ok: $text"
    else
        echo "-- $name: FAILED ($status): $text"
        failed=1
    fi
}

# The sheet as Excel reads it: the number with a decimal point.
verify_libxlsxwriter() {
    local sheet
    sheet=$(unzip -p "$out/work/TAVEXAnàlisi/Exportació.xlsx" xl/worksheets/sheet1.xml) || return 1
    if [[ $sheet != *'<c r="B1"><v>12.5</v></c>'* ]]; then
        echo "; the sheet holds: $sheet"
        return 1
    fi
    echo "; the sheet holds 12.5"
}

probe zlib "$cc" zlib.c zlib
probe openssl "$cc" openssl.c libcrypto
probe sqlcipher "$cc" sqlcipher.c sqlcipher
probe libpq "$cc" libpq.c libpq
probe libxlsxwriter "$cc" libxlsxwriter.c xlsxwriter
probe mdbtools "$cc" mdbtools.c libmdb
probe qtkeychain "$cxx" qtkeychain.cpp - -std=c++17 -I"$prefix/include" \
    -I"$prefix/include/QtCore" -L"$prefix/lib" -lqt6keychain -lQt6Core \
    -static-libgcc -static-libstdc++
probe googletest "$cxx" googletest.cpp gtest_main -static-libgcc -static-libstdc++

exit $failed
