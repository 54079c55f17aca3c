#!/bin/sh
# Installs the built installer silently into a fresh Wine prefix, runs the
# installed tavex.exe --check, uninstalls silently and checks that the
# uninstaller left the user's data folder alone.
# Usage: packaging/windows/try-installer.sh <setup.exe> [/CurrentUser|/AllUsers]
set -eu
setup=$1
mode=${2:-/CurrentUser}
export WINEPREFIX="$HOME/.cache/tavex-windows/wine-installer"
export WINEDEBUG=-all
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wine "$setup" /S "$mode"
wineserver -w

unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
if [ "$mode" = /AllUsers ]; then
    folder=$(unix_path "$(wine cmd /c echo %ProgramW6432% | tr -d '\r')\\TAVEX Anàlisi")
else
    folder=$(unix_path "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')\\Programs\\TAVEX Anàlisi")
fi
[ -f "$folder/bin/tavex.exe" ] || { echo "try-installer: no tavex.exe in $folder" >&2; exit 1; }
echo "installed in $folder"
if [ "$mode" = /AllUsers ]; then menu=%ProgramData%; key=HKLM; else menu=%APPDATA%; key=HKCU; fi
menu=$(unix_path "$(wine cmd /c echo $menu | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
for entry in "TAVEX Anàlisi" "Canvia la clau de TAVEX Anàlisi"; do
    [ -f "$menu/$entry.lnk" ] || { echo "try-installer: no Start menu entry «$entry» in $menu" >&2; exit 1; }
done
uninstall_key="$key\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TAVEXAnalisi"
wine reg query "$uninstall_key" /v UninstallString >/dev/null ||
    { echo "try-installer: not registered in Add/Remove Programs" >&2; exit 1; }

xvfb-run -a wine "$folder/bin/tavex.exe" --check
data=$(unix_path "$(wine cmd /c echo %APPDATA% | tr -d '\r')\\TAVEXAnàlisi")
[ -d "$data" ] || { echo "try-installer: --check made no data folder $data" >&2; exit 1; }
# The installed program keeps its working copies here; they are the user's too.
copies=$(unix_path "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')\\TAVEXAnàlisi")
mkdir -p "$copies"

wine "$folder/desinstal·la.exe" /S "$mode"
wineserver -w
# The silent uninstaller hands over to a copy of itself; wait for it.
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -e "$folder" ] || break; sleep 1; done
[ ! -e "$folder" ] || { echo "try-installer: the uninstaller left $folder" >&2; exit 1; }
if [ ! -d "$data" ] || [ ! -d "$copies" ]; then
    echo "try-installer: the uninstaller removed the users' data" >&2; exit 1
fi
for entry in "TAVEX Anàlisi" "Canvia la clau de TAVEX Anàlisi"; do
    [ ! -e "$menu/$entry.lnk" ] || { echo "try-installer: the Start menu entry «$entry» is left" >&2; exit 1; }
done
if wine reg query "$uninstall_key" >/dev/null 2>&1; then
    echo "try-installer: still registered in Add/Remove Programs" >&2; exit 1
fi
echo "uninstalled; kept: $data, $copies"
