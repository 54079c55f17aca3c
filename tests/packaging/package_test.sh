#!/usr/bin/env bash
# package_test.sh <build folder> <cpack> <version>
set -uo pipefail
build=$1 cpack=$2 version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { echo "== $*"; }

step "package"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$work"/out/*.deb) || { cat "$work/cpack.log"; echo "FAIL: no package"; exit 1; }
echo "$(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in fonts-liberation qt6-translations-l10n libqt6widgets6 libsqlcipher0 libqt6keychain1 libc6; do
  grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
id=cat.tavex.Analisi
for file in usr/bin/tavex usr/bin/tavex-barems usr/bin/tavex-new-casedb usr/bin/tavex-clau usr/bin/tavex-exporta usr/bin/tavex-importa usr/bin/tavex-servidor \
  usr/share/tavex-analisi/Barems.mdb usr/share/tavex-analisi/TAVEX-Kelmar.mdb \
  usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/doc/tavex-analisi/copyright usr/share/doc/tavex-analisi/changelog.gz \
  usr/share/man/man1/tavex.1.gz usr/share/man/man1/tavex-exporta.1.gz usr/share/man/man1/tavex-importa.1.gz usr/share/man/man1/tavex-servidor.1.gz; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size is not a ${size}px PNG"
done

step "tavex --version"
printed=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/tavex" --version 2>&1)
[ "$printed" = "TAVEX Anàlisi $version" ] || fail "tavex --version printed '$printed'"

step "desktop-file-validate, appstreamcli, lintian"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
else
  echo "desktop-file-validate not installed: skipped"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" \
    || fail "appstreamcli validate"
else
  echo "appstreamcli not installed: skipped"
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian found errors"
  grep -v 'running with root privileges' "$work/lintian.log"
else
  echo "lintian not installed: skipped"
fi

# Every file of the install tree with its mode and content.
tree_state() { (cd "$root" && find . -printf '%p %m %U\n' | sort && find . -type f -exec sha256sum {} + | sort); }
tree_state >"$work/tree-before"

# Starts the unpacked program with `tavex --check` as a user whose home is
# `home`, then checks where its files went.
start_as() {
  local who=$1 home=$2 run=()
  if [ "$who" != "$(id -un)" ]; then
    run=(setpriv --reuid="$who" --regid="$(id -g "$who")" --clear-groups)
    chown "$who" "$home"
  fi
  "${run[@]}" env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
    ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} \
    "$root/usr/bin/tavex" --check >"$work/run.out" 2>"$work/run.err"
  local status=$?
  cat "$work/run.out"
  grep -v 'XDG_RUNTIME_DIR' "$work/run.err"
  [ $status -eq 0 ] || fail "$who: tavex --check ended with status $status"
  grep -q '^Missatge «' "$work/run.err" && fail "$who: a message box was shown"
  grep -q '^Estat inicial: Introdueix un cas nou | Cerca un cas | Veu la llista$' "$work/run.out" \
    || fail "$who: the start state was not reached"
}

expect_user_files() {
  local who=$1 home=$2
  local data="$home/.local/share/TAVEXAnàlisi" state="$home/.local/state/TAVEXAnàlisi"
  for db in TAVEX-Kelmar.mdb Barems.mdb; do
    [ -f "$data/$db" ] || fail "$who: $db is not in the data folder"
    [ -f "$state/$db" ] || fail "$who: the closing copy of $db is not in $state"
    cmp -s "$data/$db" "$state/$db" || fail "$who: the copy of $db differs from the data folder's"
    [ "$(stat -c %a "$state/$db")" = 600 ] || fail "$who: $state/$db is not 0600"
  done
  [ "$(stat -c %a "$state")" = 700 ] || fail "$who: $state is not 0700"
  # Unchanged since it was given: a later package may replace it.
  cmp -s "$data/Barems.mdb" "$root/usr/share/tavex-analisi/Barems.mdb" \
    || fail "$who: the norms in the data folder differ from the shipped ones"
}

others=nobody
[ "$(id -u)" -ne 0 ] && others=$(id -un)
for who in $others $(id -un); do
  home=$work/home-$who
  mkdir -p "$home"
  step "first start as $who, home $home"
  start_as "$who" "$home"
  expect_user_files "$who" "$home"
  step "second start as $who"
  start_as "$who" "$home"
  expect_user_files "$who" "$home"
  [ "$(id -u)" -ne 0 ] && break
done

tree_state >"$work/tree-after"
diff -u "$work/tree-before" "$work/tree-after" || fail "the program changed the install tree"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "package checks passed"
