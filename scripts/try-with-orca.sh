#!/bin/bash
# Types, saves, finds, opens and reads a whole case with the Orca screen
# reader and the keyboard alone, in a virtual display, and prints what Orca
# said. Speech goes to a null audio output: no sound device is needed.
#
#   scripts/try-with-orca.sh [path/to/tavex]     (default: build/dev/bin/tavex)
#
# Needs: orca speech-dispatcher espeak-ng xvfb xauth openbox xdotool dbus
# (Debian packages). Leaves its files in a temporary folder it names.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
  bin=$(realpath "${1:-build/dev/bin/tavex}")
  for tool in orca xvfb-run openbox xdotool dbus-run-session speech-dispatcher; do
    command -v "$tool" >/dev/null || { echo "Falta $tool (apt-get install orca speech-dispatcher espeak-ng xvfb xauth openbox xdotool dbus)." >&2; exit 2; }
  done
  umask 077
  work=$(mktemp -d -t tavex-orca-XXXXXX)
  mkdir -p "$work/home/.config/speech-dispatcher" "$work/prefs" "$work/data" "$work/app"
  # A data folder of its own: the shipped norms and an empty case database.
  bindir=$(dirname "$bin")
  "$bindir/tavex-barems" "$(dirname "$0")/../data/norms" "$work/data/Barems.mdb" >/dev/null
  TAVEX_DATA_DIR=$work/data "$bindir/tavex-new-casedb" "$work/data/TAVEX-Kelmar.mdb"
  # Without a sound device speech-dispatcher would hang Orca.
  echo 'AudioOutputMethod "libao"' > "$work/home/.config/speech-dispatcher/speechd.conf"
  echo 'default_driver=null' > "$work/home/.libao"
  # Orca writes its log in large chunks unless told otherwise.
  printf 'import orca.debug as debug\ndebug.debugFile.reconfigure(line_buffering=True)\n' \
    > "$work/prefs/orca-customizations.py"
  xvfb-run -a -s '-screen 0 1280x1024x24' dbus-run-session -- "$0" --inside "$bin" "$work" \
    > "$work/run.out" 2>&1 || true
  # What was said (an utterance may span lines), without the echo of each
  # typed character.
  python3 - "$work/orca.log" <<'PY'
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for said in re.findall(r"SPEECH OUTPUT: '(.*?)' ?\{", log, re.S):
    if not re.fullmatch(r"[0-9A-Za-z] ", said):
        print(said)
PY
  echo "(registre complet: $work/orca.log)" >&2
  exit 0
fi

bin=$2 work=$3
export HOME=$work/home TAVEX_DATA_DIR=$work/data TAVEX_APP_DIR=$work/app \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=ca_ES.UTF-8
openbox & sleep 1
orca -u "$work/prefs" --debug-file "$work/orca.log" > "$work/orca.out" 2>&1 &
sleep 5
"$bin" > "$work/tavex.out" 2>&1 &
program=$!
sleep 7
k() { xdotool key "$@"; sleep 1.6; }
t() { xdotool type --delay 120 "$1"; sleep 1.5; }
k Return                                  # the notice about the default key
k shift+Tab; k Return; sleep 1            # "Introdueix un cas nou"
t "Pau Soler"
k Tab                                     # year of birth: 2023 down to 2014
for _ in 1 2 3 4 5 6 7 8 9; do xdotool key Down; sleep 0.5; done; sleep 1
k Tab                                     # EAP
k ctrl+Tab; k Down                        # Descriptius TAVEX: Gènere
k ctrl+Tab                                # EscalesTAVEX: the five answer lines
t "123012301230123012"; k Tab
t "3210321032103210321"; k Tab
t "012301230123012301230"; k Tab
t "1111222233330000111"; k Tab
t "0123450123450123"
k ctrl+s; sleep 2                         # "Desa"
k ctrl+l; sleep 1                         # "Veu la llista"
k Return; sleep 2                         # opens the case of the row
k ctrl+Tab; k ctrl+Tab; k ctrl+Tab        # Resultats
k KP_Add; sleep 6                         # Orca reads the whole sheet
k 1; sleep 3                              # TOTAL TAVEX's centile graph
k Escape
k ctrl+Tab; sleep 2                       # Perfils i semblances
k Tab; k Tab; k Tab; k Tab                # its rows
kill "$program"
