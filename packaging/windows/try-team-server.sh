#!/bin/bash
# The team database from the Windows build: a throwaway PostgreSQL cluster of
# this machine, reached over TCP on 127.0.0.1, is set up, given its norms
# and a few cases by the Windows tools under Wine, and then exported by both
# builds, which must write the same bytes.
#   packaging/windows/try-team-server.sh [linux build] [windows build]
#   (default build/dev and build/windows; needs Debian's postgresql)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
linux=${1:-$repo/build/dev}
windows=${2:-$repo/build/windows}
pgbin=$(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V | tail -1)
work=$(mktemp -d /tmp/tavex-team-windows-XXXXXX)
chmod 700 "$work"
port=$((54000 + RANDOM % 1000))
# The cluster runs as postgres when we are root (initdb refuses root).
as_server() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
pg=$work/pg
mkdir -m 700 "$pg"
stop() {
    as_server "$pgbin/pg_ctl" -D "$pg/cluster" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap stop EXIT
if [ "$(id -u)" = 0 ]; then
    chmod 711 "$work"
    chown postgres "$pg"
fi

echo "== A cluster on 127.0.0.1:$port"
echo 'clau-del-servidor' | as_server tee "$pg/password" >/dev/null
as_server "$pgbin/initdb" -D "$pg/cluster" -A scram-sha-256 -U postgres \
    --pwfile="$pg/password" >/dev/null
as_server "$pgbin/pg_ctl" -D "$pg/cluster" -l "$pg/cluster.log" -w \
    -o "-p $port -k $pg -c listen_addresses=127.0.0.1" start >/dev/null
PGPASSWORD=clau-del-servidor psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qX \
    -c "CREATE ROLE admin LOGIN CREATEROLE PASSWORD 'clau-admin'" \
    -c "CREATE DATABASE tavex OWNER admin"
server="host=127.0.0.1 port=$port dbname=tavex"

# Wine shows the Linux file system as drive Z:.
windows_path() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
# A Windows tool under Wine in the Catalan locale, logged in as $1.
on_windows() {
    local user=$1 password=$2 tool=$3
    env WINEPREFIX="$work/wine" LANG=ca_ES.UTF-8 LC_ALL=ca_ES.UTF-8 \
        TAVEX_SERVIDOR="$server user=$user" PGPASSWORD="$password" \
        TAVEX_DATA_DIR="$(windows_path "$work/windows-data")" \
        "$here/wine-run.sh" "$windows/bin/$tool.exe" "${@:4}" </dev/null
}
WINEPREFIX="$work/wine" WINEDEBUG=-all wineboot -i >/dev/null 2>&1 || true

echo "== Set up by the Windows tools"
on_windows admin clau-admin tavex-servidor init
TAVEX_NEW_PASSWORD=clau-anna on_windows admin clau-admin tavex-servidor membre anna
TAVEX_NEW_PASSWORD=clau-jordi on_windows admin clau-admin tavex-servidor coordinador jordi
on_windows jordi clau-jordi tavex-barems "$(windows_path "$repo/data/norms")"
if on_windows anna clau-anna tavex-barems "$(windows_path "$repo/data/norms")" 2>/dev/null; then
    echo "try-team-server: a member loaded the norms" >&2
    exit 1
fi

# A few cases, as a member saves them (the server's trigger signs each one).
PGPASSWORD=clau-anna psql -h 127.0.0.1 -p "$port" -U anna -d tavex -qX -v ON_ERROR_STOP=1 \
    -c "INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\", \"AnyNaix\", \"TEscol\", \"TCas\")
        VALUES ('B01', 'Núria Puig', 2012, 1, 1), ('B01', 'Àlex Ferrer', 2011, 2, 1),
               ('B02', 'Martí Ça l·l', 2013, 1, 2)"
echo "== tavex.exe --check on the team database"
on_windows anna clau-anna tavex --check >/dev/null

echo "== The same export from both builds"
status=0
for kind in "" --pseudonims; do
    on_windows anna clau-anna tavex-exporta --csv $kind \
        "$(windows_path "$work/windows$kind.csv")" >/dev/null
    env TAVEX_SERVIDOR="$server user=anna" PGPASSWORD=clau-anna LC_ALL=ca_ES.UTF-8 \
        TAVEX_DATA_DIR="$work/linux-data" QT_QPA_PLATFORM=offscreen \
        "$linux/bin/tavex-exporta" --csv $kind "$work/linux$kind.csv" >/dev/null
    if cmp "$work/linux$kind.csv" "$work/windows$kind.csv"; then
        echo "CSV ${kind:-with names}: the same bytes ($(wc -l <"$work/linux$kind.csv") lines)"
    else
        status=1
    fi
done
exit $status
