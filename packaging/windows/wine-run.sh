#!/bin/sh
# Runs a cross-built Windows program under Wine, finding the Qt and library
# DLLs of the Windows prefix; CMake uses it for the programs the build itself
# runs (the norms database, the empty case database) and for the tests.
set -e
prefix=${TAVEX_WINDOWS_PREFIX:-$HOME/.cache/tavex-windows/prefix}
# Wine shows the Linux file system as drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/tavex-windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# The prefix's DLLs, then MinGW's runtime (posix threads) that Qt and the
# libraries were built with.
export WINEPATH="$(windows_path "$prefix/bin");$(windows_path /usr/x86_64-w64-mingw32/lib);$(windows_path /usr/lib/gcc/x86_64-w64-mingw32/12-posix)"
export QT_PLUGIN_PATH="$(windows_path "$prefix/plugins")"
# Wine keeps QT_* variables for the Linux side and hands a Windows program
# those spelt WINEQT_* instead, under their own names.
for var in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    export "WINE$var=$(printenv "$var")"
done
# Windows has Arial; Wine has not, and would draw it with the first font it
# finds. Liberation Sans has Arial's metrics: the prefix gets it once as
# Arial's replacement.
if [ ! -e "$WINEPREFIX/.tavex-arial" ]; then
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ \
        /d 'Liberation Sans' /f >/dev/null 2>&1 && touch "$WINEPREFIX/.tavex-arial"
fi
exec wine "$@"
