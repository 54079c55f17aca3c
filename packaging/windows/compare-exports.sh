#!/bin/bash
# Exports the same cases with the Linux build and with the Windows build under
# Wine in a Catalan locale, and compares what they wrote. The cases are the
# repository's own Jet case file, imported into an empty data folder by each
# build's tavex-importa. The CSV must be the same bytes. An XLSX holds its
# creation time (libxlsxwriter takes the clock; the program has no hook to fix
# it), so docProps/core.xml is left out and every other part of the two
# workbooks is compared byte for byte; the legend of the norms names the
# norms file by its path, which is a Linux path on one side and a Windows one
# on the other, so that path is replaced by a mark on both sides first.
#   packaging/windows/compare-exports.sh [linux build] [windows build]
#   (default build/dev and build/windows)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
linux=${1:-$repo/build/dev}
windows=${2:-$repo/build/windows}
cases=$repo/tests/fixtures/jet/TAVEX-Kelmar.mdb
work=${TAVEX_WINDOWS_CACHE:-$HOME/.cache/tavex-windows}/compare
rm -rf "$work"
mkdir -p "$work/linux/data" "$work/linux/app" "$work/windows/data" "$work/windows/app"
# Each side's own data and application folders, so that neither touches the
# copies the program keeps beside itself in a build tree; the application
# folder of a build tree is where the program finds the shipped databases.
cp "$linux/bin/Barems.mdb" "$linux/bin/TAVEX-Kelmar.mdb" "$work/linux/app/"
cp "$windows/bin/Barems.mdb" "$windows/bin/TAVEX-Kelmar.mdb" "$work/windows/app/"
# Wine shows the Linux file system as drive Z:.
windows_path() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

echo "== Linux"
on_linux() {
    env TAVEX_DATA_DIR="$work/linux/data" TAVEX_APP_DIR="$work/linux/app" \
        QT_QPA_PLATFORM=offscreen LC_ALL=ca_ES.UTF-8 \
        "$linux/bin/$1" "${@:2}"
}
# The first start fills the empty data folder and may say so (status 1);
# the second must find everything in order.
on_linux tavex --check >/dev/null 2>&1 || true
on_linux tavex --check >/dev/null
on_linux tavex-importa "$cases" </dev/null >/dev/null
on_linux tavex-exporta --csv "$work/linux/casos.csv"
on_linux tavex-exporta --xlsx "$work/linux/casos.xlsx"

echo "== Windows (Wine, Catalan locale)"
on_windows() {
    env WINEPREFIX="$work/wine" LANG=ca_ES.UTF-8 LC_ALL=ca_ES.UTF-8 QT_QPA_PLATFORM=offscreen \
        TAVEX_DATA_DIR="$(windows_path "$work/windows/data")" \
        TAVEX_APP_DIR="$(windows_path "$work/windows/app")" \
        "$here/wine-run.sh" "$windows/bin/$1.exe" "${@:2}"
}
WINEPREFIX="$work/wine" WINEDEBUG=-all wineboot -i >/dev/null 2>&1
on_windows tavex --check >/dev/null 2>&1 || true
on_windows tavex --check >/dev/null
on_windows tavex-importa "$(windows_path "$cases")" </dev/null >/dev/null
on_windows tavex-exporta --csv "$(windows_path "$work/windows/casos.csv")"
on_windows tavex-exporta --xlsx "$(windows_path "$work/windows/casos.xlsx")"

status=0
if cmp "$work/linux/casos.csv" "$work/windows/casos.csv"; then
    echo "CSV: the same bytes ($(wc -l <"$work/linux/casos.csv") lines)"
else
    echo "CSV: DIFFERENT"
    status=1
fi
for side in linux windows; do
    mkdir -p "$work/$side/xlsx"
    (cd "$work/$side/xlsx" && unzip -q ../casos.xlsx)
    rm "$work/$side/xlsx/docProps/core.xml"
done
# The norms file's path, as XML text, on each side.
xml_text() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }
linux_norms=$(printf '%s' "$work/linux/data/Barems.mdb" | xml_text)
windows_norms=$(windows_path "$work/windows/data/Barems.mdb" | xml_text)
mark_norms_path() {
    local folder=$1 path=$2 file
    { grep -rlF "$path" "$folder" || true; } | while read -r file; do
        python3 -c 'import sys; p, a = sys.argv[1:]
s = open(p, encoding="utf-8").read()
open(p, "w", encoding="utf-8").write(s.replace(a, "@BAREMS@"))' "$file" "$path"
    done
}
mark_norms_path "$work/linux/xlsx" "$linux_norms"
mark_norms_path "$work/windows/xlsx" "$windows_norms"
if diff -r "$work/linux/xlsx" "$work/windows/xlsx" >"$work/xlsx.diff"; then
    echo "XLSX: every part the same bytes but docProps/core.xml (creation time), the norms path marked"
else
    echo "XLSX: DIFFERENT (see $work/xlsx.diff)"
    status=1
fi
exit $status
