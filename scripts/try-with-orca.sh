#!/bin/bash
# Types, saves, finds, opens and reads a whole case with the Orca screen
# reader and the keyboard alone, in a virtual display, prints what Orca
# said, and checks what a blind user must be able to trust: the key typed
# at the start is never spoken, and every figure is written for a Catalan
# voice (a decimal comma, never a point). Speech goes to a null audio
# output: no sound device is needed.
#
#   scripts/try-with-orca.sh [path/to/tavex]     (default: build/dev/bin/tavex)
#
# Needs: orca speech-dispatcher espeak-ng xvfb xauth openbox xdotool dbus
# (Debian packages). Leaves its files in a temporary folder it names, and
# exits with 1 when a check fails.
set -euo pipefail

# The case database's key for this run: letters typed nowhere else, so that
# any of them spoken is the key leaking.
key=Kiwi-Gyv-Zq

if [[ "${1:-}" != --inside ]]; then
  bin=$(realpath "${1:-build/dev/bin/tavex}")
  for tool in orca xvfb-run openbox xdotool dbus-run-session speech-dispatcher; do
    command -v "$tool" >/dev/null || { echo "Falta $tool (apt-get install orca speech-dispatcher espeak-ng xvfb xauth openbox xdotool dbus)." >&2; exit 2; }
  done
  umask 077
  work=$(mktemp -d -t tavex-orca-XXXXXX)
  mkdir -p "$work/home/.config/speech-dispatcher" "$work/prefs" "$work/data" "$work/app"
  # A data folder of its own: the shipped norms and an empty case database
  # under a key of its own, which the program asks for at the start.
  bindir=$(dirname "$bin")
  "$bindir/tavex-barems" "$(dirname "$0")/../data/norms" "$work/data/Barems.mdb" >/dev/null
  TAVEX_DATA_DIR=$work/data "$bindir/tavex-new-casedb" "$work/data/TAVEX-Kelmar.mdb"
  TAVEX_DATA_DIR=$work/data TAVEX_APP_DIR=$work/app TAVEX_DB_PASSWORD=TOLK \
    TAVEX_NEW_DB_PASSWORD=$key "$bindir/tavex-clau" </dev/null >/dev/null
  # Without a sound device speech-dispatcher would hang Orca.
  echo 'AudioOutputMethod "libao"' > "$work/home/.config/speech-dispatcher/speechd.conf"
  echo 'default_driver=null' > "$work/home/.libao"
  # Orca writes its log in large chunks unless told otherwise.
  printf 'import orca.debug as debug\ndebug.debugFile.reconfigure(line_buffering=True)\n' \
    > "$work/prefs/orca-customizations.py"
  xvfb-run -a -s '-screen 0 1280x1024x24' dbus-run-session -- "$0" --inside "$bin" "$work" \
    > "$work/run.out" 2>&1 || true
  # What was said (an utterance may span lines), without the echo of each
  # typed character; then the checks.
  status=0
  python3 - "$work/orca.log" "$work/tavex.out" "$key" <<'PY' || status=$?
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
said = re.findall(r"SPEECH OUTPUT: '(.*?)' ?\{", log, re.S)
for s in said:
    if not re.fullmatch(r"[0-9A-Za-z] ", s):
        print(s)
print()
failed = False
# Orca refuses to start beside another copy of itself, and then says
# nothing at all: a run that did not hear these did not try anything.
missing = [w for w in ("Cas desat: B01-1", "Cas trobat: B01-1", "Llista amb 16 elements")
           if not any(w in s for s in said)]
if missing:
    failed = True
    print("NO S'HA SENTIT:", missing, "(un altre Orca en marxa?)")
key = sys.argv[3]
leaks = [s for s in said
         if any(part.lower() in s.lower() for part in re.split(r"[^A-Za-z0-9]+", key) if part)
         or re.fullmatch(r"[%s] ?" % re.escape(re.sub(r"[^A-Za-z]", "", key)), s)]
if leaks:
    failed = True
    print("CLAU DITA:", leaks)
else:
    print("La clau no s'ha dit mai (%d enunciats)." % len(said))
# A figure with a point between or before its digits is read wrong.
points = sorted({m for s in said for m in re.findall(r"(?<![\w.])-?\d*\.\d+", s)})
if points:
    failed = True
    print("XIFRES AMB PUNT:", points)
else:
    print("Cap xifra amb punt decimal.")
out = open(sys.argv[2], encoding="utf-8", errors="replace").read()
for warning in ("QSpiApplication::keyEventError", "QAccessibleTable::indexOfChild"):
    print("%s al registre del programa: %d" % (warning, out.count(warning)))
sys.exit(1 if failed else 0)
PY
  echo "(registre complet: $work/orca.log)" >&2
  exit $status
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
# The key dialog: a slip typed and wiped, then the key.
t "Kiwi"; k BackSpace; k ctrl+a; k BackSpace
t "$key"; k Return; sleep 2
k shift+Tab; k Return; sleep 1            # "Introdueix un cas nou"
t "Pau Soler"
k Tab                                     # year of birth: 2023 down to 2014
for _ in 1 2 3 4 5 6 7 8 9; do xdotool key Down; sleep 0.5; done; sleep 1
k Tab                                     # EAP
k alt+Down; k Down; k Escape              # a list opened and closed: the case stays
k ctrl+Tab; k Down                        # Descriptius TAVEX: Gènere
k ctrl+Tab                                # EscalesTAVEX: the five answer lines
t "123012301230123012"; k Tab
t "3210321032103210321"; k Tab
t "012301230123012301230"; k Tab
t "1111222233330000111"; k Tab
t "0123450123450123"; t "7"               # a refused key
k ctrl+s; sleep 2                         # "Desa"
k ctrl+f; sleep 1                         # "Cerca un cas": the name's criterion
k space; k Tab; t "sole"
for _ in 1 2 3 4 5; do k Tab; done        # to "Procedir"
k Return; sleep 2                         # the case found is said
k Escape; sleep 1
k ctrl+l; sleep 1                         # "Veu la llista"
k Return; sleep 2                         # opens the case of the row
k ctrl+Tab; k ctrl+Tab; k ctrl+Tab        # Resultats
for _ in 1 2 3 4 5 6 7 8 9 10; do k Down; done   # its rows, one by one
k Home
k 1; sleep 3                              # TOTAL TAVEX's centile graph
k Escape
k ctrl+Tab; sleep 2                       # Perfils i semblances
k Tab; k Tab; k Tab; k Tab                # its rows
kill "$program"
