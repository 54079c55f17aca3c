#!/usr/bin/env bash
# Follows the team server guide (docs/team-server.md) step by step on a
# throwaway PostgreSQL cluster, running its `sh` blocks in order as written,
# then checks that a member logs in over TLS with a password and that the
# program and its tools work on the team's database.
#
# Usage: team_server_guide_test.sh <guide> <folder of the built programs> <norms folder>
#
# How the guide's commands meet this machine:
# - The guide's own names (its first block, and any NAME=value line of a
#   later block) are kept or given the test's values below; a name the test
#   does not know fails it, so the guide and the test stay one.
# - The cluster is made by initdb in a temporary folder, as Debian's package
#   makes one: its configuration folder includes conf.d/, its superuser is
#   postgres, the server runs as the user postgres when the test runs as
#   root. It listens on a socket in that folder and, once the guide says
#   so, on 127.0.0.1 at a free port; never on another address.
# - "runuser -u postgres --" reaches that cluster's socket; the machines of
#   IT and the members reach the server by the guide's SERVER_NAME at
#   127.0.0.1 (PGHOSTADDR), so the certificate is checked against that name.
# - Each person has a home folder of their own; the test types the
#   passwords (createuser's prompt, TAVEX_NEW_PASSWORD, PGPASSWORD). No
#   block has a terminal: a prompt the test does not answer fails the step.
# - Blocks marked "Not run by the test" are not run; the test does their
#   part to its own cluster (a restart) and says so.
# - Before the backups, a member saves three cases, so that the dump and its
#   trial restore have cases and a change log to keep.
# Exits 77 (skipped) when PostgreSQL or openssl is not installed.
set -euo pipefail

[ $# = 3 ] || { echo "usage: team_server_guide_test.sh <guide> <programs folder> <norms folder>" >&2; exit 2; }
# Absolute: every step runs in the home folder of its person.
guide=$(realpath "$1")
bin=$(realpath "$2")
norms=$(realpath "$3")
for f in "$guide" "$bin/tavex" "$bin/tavex-servidor" "$bin/tavex-barems" \
  "$bin/tavex-exporta"; do
  [ -e "$f" ] || { echo "missing: $f" >&2; exit 1; }
done

pgbin=
for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] && { pgbin=$dir; break; }
done
if [ -z "$pgbin" ] || ! command -v openssl >/dev/null; then
  echo "SKIPPED: PostgreSQL (/usr/lib/postgresql/*/bin/initdb) or openssl is not installed"
  exit 77
fi
as_root=false
if [ "$(id -u)" = 0 ]; then
  as_root=true
  getent passwd postgres >/dev/null || { echo "SKIPPED: no user postgres to run the server as"; exit 77; }
fi

# Under /tmp, which the user postgres can enter; the socket's path must stay short.
work=$(mktemp -d /tmp/tavex-guide-XXXXXX)
data=$work/data
log=$work/server.log
cluster_running=false

# A program of the server, as the cluster's owner.
as_owner() {
  if $as_root; then runuser -u postgres -- "$@"; else "$@"; fi
}
finish() {
  local status=$?
  if $cluster_running; then
    as_owner "$pgbin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  [ $status -ne 0 ] && [ -f "$log" ] && { echo "--- server log"; tail -n 30 "$log"; }
  rm -rf "$work"
  exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# A TCP port nobody listens on at 127.0.0.1.
port=
for _ in $(seq 50); do
  candidate=$((20000 + RANDOM % 40000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
    port=$candidate
    break
  fi
done
[ -n "$port" ] || fail "no free port on 127.0.0.1"

# The cluster as Debian's package leaves it, but for two things: local
# logins are trusted (the test's user need not be postgres) and there is no
# TCP rule at all, so every network login the guide allows is its own.
$as_root && chown postgres: "$work"
as_owner "$pgbin/initdb" -D "$data" -U postgres -A trust -E UTF8 --locale=C -N >/dev/null
as_owner sh -c "printf 'local all all trust\n' > '$data/pg_hba.conf' && mkdir '$data/conf.d'"
as_owner sh -c "cat >> '$data/postgresql.conf'" <<EOF
port = $port
unix_socket_directories = '$work'
listen_addresses = ''
fsync = off
include_dir = 'conf.d'
EOF
as_owner "$pgbin/pg_ctl" -D "$data" -l "$log" -w start >/dev/null
cluster_running=true

# The people of the guide, and their passwords.
admin_password="l'admin de l'equip"
declare -A password=([anna]="contrasenya d'anna" [pere]="la de pere" [jordi]="jordi, coordinació")

# The test's values for the guide's names; the others are kept as the guide has them.
declare -A test_value=(
  [LISTEN_ADDRESSES]=127.0.0.1
  [MEMBERS_NET]=127.0.0.1/32
  [PG_CONF]=$data
  [CA_DIR]=$work/root/tavex-ca
  [CA_CERT]=$work/root/tavex-ca/ca.crt
  [NORMS]=$norms
  [BACKUPS]=$work/root/backups
)
kept_names=" SERVER_NAME TEAM_DB ADMIN "
# Names a block sets for itself: the member's login (set per run of the
# member's block) and the dump a restore tries.
own_names=" MEMBER DUMP "

# The guide's sh blocks, one file each, in order.
blocks=$work/blocks
mkdir "$blocks"
awk -v out="$blocks" '
  /^```sh[[:space:]]*$/ { n++; inside = 1; file = sprintf("%s/%03d", out, n); printf "" > file; next }
  /^```/ && inside { inside = 0; close(file); next }
  inside { print >> file }
' "$guide"
mapfile -t block_files < <(ls "$blocks"/* 2>/dev/null)
[ ${#block_files[@]} -ge 5 ] || fail "the guide has ${#block_files[@]} sh blocks"

# Replaces each NAME=value line of a block by the test's value for NAME;
# fails on a name the test does not know. Extra values: NAME=value arguments.
with_test_values() {
  local file=$1 line name
  shift
  declare -A extra=()
  for pair in "$@"; do extra[${pair%%=*}]=${pair#*=}; done
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^([A-Z_][A-Z0-9_]*)= ]]; then
      name=${BASH_REMATCH[1]}
      if [ -n "${extra[$name]+set}" ]; then
        printf '%s=%q\n' "$name" "${extra[$name]}"
        continue
      elif [ -n "${test_value[$name]+set}" ]; then
        printf '%s=%q\n' "$name" "${test_value[$name]}"
        continue
      elif [[ $kept_names != *" $name "* && $own_names != *" $name "* ]]; then
        fail "the guide sets $name, which the test does not know: give it a test value or keep it"
      fi
    fi
    printf '%s\n' "$line"
  done <"$file"
}

# The guide's names, as the test sets them.
names_block=${block_files[0]}
head -n 1 "$names_block" | grep -q '^# The names used below' ||
  fail "the guide's first sh block is not its names"
names=$work/names.sh
with_test_values "$names_block" >"$names"
for name in "${!test_value[@]}" $kept_names; do
  grep -q "^$name=" "$names_block" || fail "the guide no longer sets $name"
done

# What every block runs in: the guide's names and the stand-ins for what
# differs on this machine, the server's superuser programs and the prompts.
prelude=$work/prelude.sh
cat >"$prelude" <<EOF
umask 022
source $(printf %q "$names")
runuser() {
  [ "\${1:-} \${2:-} \${3:-}" = "-u postgres --" ] || { echo "the test knows only: runuser -u postgres -- <program>" >&2; return 1; }
  shift 3
  local server=(env -u PGHOSTADDR -u PGPASSWORD PGHOST=$(printf %q "$work") PGPORT=$port PGUSER=postgres)
  $as_root && server=(command runuser -u postgres -- "\${server[@]}")
  # The admin role's new password, typed twice at createuser's prompt.
  if [ "\$1" = createuser ] && [[ " \$* " == *" --pwprompt "* ]]; then
    printf '%s\n%s\n' $(printf %q "$admin_password") $(printf %q "$admin_password") | "\${server[@]}" "\$@"
  else
    "\${server[@]}" "\$@"
  fi
}
# A new login's password, as its member would type it twice.
tavex-servidor() {
  local new=
  case "\${1:-} \${2:-}" in
$(for who in "${!password[@]}"; do printf '    "membre %s" | "coordinador %s") new=%q ;;\n' "$who" "$who" "${password[$who]}"; done)
  esac
  TAVEX_NEW_PASSWORD=\$new command tavex-servidor "\$@"
}
EOF

mkdir -p "$work/root" "$work/home"
# Runs a block as a person: root on the server, it (IT's machine), or a member.
run_as() {
  local who=$1 script=$2 home pass=
  case "$who" in
    root) home=$work/root ;;
    it) home=$work/home/it pass=$admin_password ;;
    *) home=$work/home/$who pass=${password[$who]} ;;
  esac
  mkdir -p "$home"
  local environment=(HOME="$home" USER="$who" LOGNAME="$who" PATH="$bin:$pgbin:/usr/sbin:/usr/bin:/sbin:/bin"
    LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen TMPDIR="$home")
  [ "$who" != root ] && environment+=(PGHOSTADDR=127.0.0.1 PGPORT="$port" PGPASSWORD="$pass")
  for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!v:-}" ] && environment+=("$v=${!v}")
  done
  (cd "$home" && setsid -w env -i "${environment[@]}" timeout 60 bash -euo pipefail -c \
    "source $(printf %q "$prelude")"$'\n'"$(cat "$script")")
}

# Runs a command line as a person, as a step of the guide would.
as_person() {
  printf '%s\n' "$2" >"$work/command"
  run_as "$1" "$work/command"
}

# Three cases saved by a member, as the program saves them: one row each,
# over the member's own encrypted login.
add_cases() {
  echo "the test: anna saves three cases"
  local values="(\$\$B01\$\$, \$\$Pau Soler\$\$, 2014, 12), (\$\$B01\$\$, \$\$Anna Puig\$\$, 2015, 11), (\$\$B02\$\$, \$\$Marc Vila\$\$, 2013, 13)"
  as_person anna "psql -X -w -q \"\$(grep -v '^#' ~/.config/TAVEXAnàlisi/servidor.conf)\" -c 'INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\", \"AnyNaix\", \"Edat\") VALUES $values'" \
    >"$work/out/cases" 2>&1 || { cat "$work/out/cases"; fail "anna's cases"; }
}

mkdir "$work/out"
step=0
cases_added=false
for file in "${block_files[@]:1}"; do
  step=$((step + 1))
  header=$(head -n 1 "$file")
  if ! $cases_added && grep -q 'pg_dump ' "$file"; then
    add_cases
    cases_added=true
  fi
  where=${header%%.*}
  if [[ $header == *"Not run by the test"* ]]; then
    if grep -q 'systemctl restart postgresql' "$file"; then
      echo "step $step: not run ($header); the test restarts its own server"
      as_owner "$pgbin/pg_ctl" -D "$data" -l "$log" -w restart >/dev/null
    else
      echo "step $step: not run ($header)"
    fi
    continue
  fi
  people=()
  case "$where" in
    "# On the server, as root") people=(root) ;;
    "# On IT's machine, as IT") people=(it) ;;
    "# On each member's machine, as the member") people=(anna pere jordi) ;;
    "# On the coordinator's machine, as the coordinator") people=(jordi) ;;
    *) fail "step $step: the test does not know where this runs: $header" ;;
  esac
  for who in "${people[@]}"; do
    echo "step $step: $where ($who)"
    with_test_values "$file" MEMBER="$who" >"$work/step"
    if ! run_as "$who" "$work/step" 2>&1 | tee "$work/out/$step-$who"; then
      fail "step $step as $who: the guide's commands failed (above)"
    fi
  done
done

# The team's database as the guide left it.
read -r team_db admin < <(source "$names" && echo "$TEAM_DB $ADMIN")
superuser() { as_owner env PGHOST="$work" PGPORT="$port" "$pgbin/psql" -X -A -t -U postgres -d "$team_db" -c "$1"; }
# anna's connection string, as her servidor.conf holds it.
anna=$(grep -v '^#' "$work/home/anna/.config/TAVEXAnàlisi/servidor.conf")

echo "check: a member logs in with the password, over TLS, checking the server's name"
out=$(as_person anna "psql -X -w -A -t -c 'SELECT current_user' '$anna'" 2>&1) || fail "anna's login: $out"
[ "$out" = anna ] || fail "anna's login: $out"
echo "check: no login without TLS, with a wrong password, to another database, or closed"
for attempt in "anna|$anna sslmode=disable" "anna|$anna password=wrong" "anna|$anna dbname=postgres" \
  "pere|$(grep -v '^#' "$work/home/pere/.config/TAVEXAnàlisi/servidor.conf")"; do
  if out=$(as_person "${attempt%%|*}" "psql -X -w -A -t -c 'SELECT current_user' '${attempt#*|}'" 2>&1); then
    fail "logged in with ${attempt#*|}: $out"
  fi
done

echo "check: the program starts on the team's database as anna"
out=$(as_person anna 'tavex --check' 2>&1) || fail "tavex --check as anna: $out"
grep -q '^Estat inicial: ' <<<"$out" || fail "tavex --check as anna: $out"
[ ! -e "$work/home/anna/.local/share/TAVEXAnàlisi/TAVEX-Kelmar.mdb" ] ||
  fail "the program made a case file beside the server"

echo "check: a member's export reads the team's cases"
out=$(as_person anna 'tavex-exporta --csv casos.csv' 2>&1) || fail "tavex-exporta as anna: $out"
csv=$work/home/anna/casos.csv
head -c 6 "$csv" | grep -q $'^\xef\xbb\xbfEAP' || fail "the export is not the cases' CSV"
[ "$(grep -c 'Pau Soler\|Anna Puig\|Marc Vila' "$csv")" = 3 ] || fail "the export lacks anna's cases"

echo "check: the backups are root's only and hold the logins and the database"
roles=$(ls "$work/root/backups"/rols-*.sql) && dump=$(ls "$work/root/backups"/tavex-*.dump) ||
  fail "no backup files"
for f in "$roles" "$dump"; do
  [ "$(stat -c %a "$f")" = 600 ] || fail "$f has mode $(stat -c %a "$f")"
done
grep -q 'CREATE ROLE anna;' "$roles" && grep -q 'SCRAM-SHA-256' "$roles" || fail "the roles' dump lacks anna's login"
echo "check: the admin role cannot dump the roles (only postgres can)"
if out=$(as_person it "pg_dumpall --roles-only -l $team_db -d '$anna user=$admin sslrootcert=${test_value[CA_CERT]}'" 2>&1); then
  fail "the admin role dumped the roles"
fi
grep -q 'pg_authid' <<<"$out" || fail "the admin role's dump failed otherwise: $out"

echo "check: the trial restore found every case and change the server holds"
$cases_added || fail "the guide makes no dump"
cases=$(superuser 'SELECT count(*) FROM "Alumne"')
changes=$(superuser 'SELECT count(*) FROM "Canvis"')
[ "$cases" = 3 ] && [ "$changes" = 3 ] || fail "anna's saves left $cases cases and $changes changes"
restored=$(grep -l 'pg_restore' "$blocks"/* | head -n 1)
restore_out=$(cat "$work/out/$((10#$(basename "$restored") - 1))-root")
grep -A 2 -w casos <<<"$restore_out" | grep -qx " *$cases" &&
  grep -A 2 -w canvis <<<"$restore_out" | grep -qx " *$changes" ||
  fail "the trial restore did not show $cases cases and $changes changes: $restore_out"

echo "PASSED: the guide's steps set up a team server a member logs in to"
