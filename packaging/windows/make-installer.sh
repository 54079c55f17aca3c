#!/bin/bash
# Builds the Windows installer from the `windows` preset's build: gathers the
# programs, every DLL they load (followed through their imports), the Qt
# plugins and the shipped data into a staging folder laid out as the Linux
# install (bin/ and share/tavex-analisi/, which AppPaths finds beside the
# program), then runs makensis on packaging/windows/tavex.nsi.
# Usage: packaging/windows/make-installer.sh [build folder]   (default build/windows)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-$repo/build/windows}
prefix=${TAVEX_WINDOWS_PREFIX:-$HOME/.cache/tavex-windows/prefix}
mingw_lib=/usr/x86_64-w64-mingw32/lib
gcc_lib=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
objdump=x86_64-w64-mingw32-objdump

version=$(sed -n 's/^project(TavexAnalisi VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[ -n "$version" ] || { echo "make-installer: no version in CMakeLists.txt" >&2; exit 1; }
stage=$build/installer/stage
rm -rf "$stage"
mkdir -p "$stage/bin/platforms" "$stage/bin/styles" "$stage/bin/imageformats" \
    "$stage/share/tavex-analisi"

programs="tavex tavex-barems tavex-new-casedb tavex-clau tavex-exporta tavex-importa tavex-servidor"
for p in $programs; do
    cp "$build/bin/$p.exe" "$stage/bin/"
done
# tavex.exe --check runs on the offscreen platform.
cp "$prefix/plugins/platforms/qwindows.dll" "$prefix/plugins/platforms/qoffscreen.dll" \
    "$stage/bin/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/bin/styles/"
cp "$prefix/plugins/imageformats/qico.dll" "$stage/bin/imageformats/"
# The shipped databases are made afresh, as the Linux package's are: those in
# the build's bin/ are the copies a program run from the build tree keeps of
# its developer's own data.
windows_path() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
shared=$stage/share/tavex-analisi
"$here/wine-run.sh" "$build/bin/tavex-barems.exe" "$(windows_path "$repo/data/norms")" \
    "$(windows_path "$shared/Barems.mdb")" >/dev/null
# Encrypted with the program's own key, whatever this environment says.
env -u TAVEX_DB_PASSWORD "$here/wine-run.sh" "$build/bin/tavex-new-casedb.exe" \
    "$(windows_path "$shared/TAVEX-Kelmar.mdb")" >/dev/null

# Finds a DLL the staged files import in the prefix or MinGW's runtime, by
# name in any case as Windows does (tavex.exe asks for LIBPQ.dll); a DLL found
# in none of them is Windows' own and stays out.
find_dll() {
    find "$prefix/bin" "$mingw_lib" "$gcc_lib" -maxdepth 1 -iname "$1" | head -n 1
}
staged() { [ -n "$(find "$stage/bin" -maxdepth 1 -iname "$1")" ]; }
pending=$(find "$stage/bin" -name '*.exe' -o -name '*.dll')
while [ -n "$pending" ]; do
    next=""
    for file in $pending; do
        for dll in $("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            staged "$dll" && continue
            source=$(find_dll "$dll")
            [ -n "$source" ] || continue
            cp "$source" "$stage/bin/"
            next="$next $stage/bin/$(basename "$source")"
        done
    done
    pending=$next
done

# The icon the build made for tavex.exe's own resources.
cp "$build/packaging/windows/tavex.ico" "$stage/tavex.ico"

# The uninstaller removes exactly the files installed, then the folders if
# empty: the folder the user chose may hold other things.
removals=$build/installer/remove-installed.nsh
# shellcheck disable=SC2016  # $INSTDIR is NSIS's, not the shell's
{
    (cd "$stage" && find . -type f | sort) | while read -r f; do
        f=${f#./}
        printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
        d=${d#./}
        printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"
    done
} >"$removals"

out=$build/installer/TAVEX-Analisi-$version-setup.exe
makensis -V2 -WX -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
    -DOUTFILE="$out" -DREMOVALS="$removals" "$repo/packaging/windows/tavex.nsi"
echo "$out"
