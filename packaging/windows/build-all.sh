#!/bin/bash
# The whole Windows build from a bare Debian machine: the sources, Qt and the
# libraries (each done once, kept in the cache), their probes, the program in
# the `windows` preset, the installer; then the installer is tried under Wine
# (install, the installed tavex.exe --check, uninstall) and the core suites
# that pass under Wine run. Ends with a summary; exit status 1 if a step failed.
#   packaging/windows/build-all.sh      (scripts/dev.sh windows runs it)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cd "$repo" || exit 1
jobs=${TAVEX_WINDOWS_JOBS:-$(nproc)}
export TAVEX_WINDOWS_JOBS=$jobs
summary=()
failed=0

# Runs one step, timing it; the preparation steps stop the run when they fail.
step() {
    local name=$1 must=$2 start rc
    shift 2
    echo "== $name"
    start=$(date +%s)
    "$@"
    rc=$?
    local took=$(( $(date +%s) - start ))
    if [ $rc -eq 0 ]; then
        summary+=("ok      $name ($(( took / 60 )) min $(( took % 60 )) s)")
    else
        summary+=("FAILED  $name (status $rc)")
        failed=1
        if [ "$must" = must ]; then
            report
            exit 1
        fi
    fi
}
report() {
    echo
    echo "== Windows build: summary"
    printf '%s\n' "${summary[@]}"
}

step "Sources and packages" must "$here/fetch-sources.sh"
step "Qt for Windows" must "$here/build-qt.sh"
step "Libraries for Windows" must "$here/build-deps.sh"
step "Library probes under Wine" must "$here/check-deps.sh"
step "Program (preset windows)" must \
    bash -c "cmake --preset windows && cmake --build --preset windows -j$jobs"
step "Installer" must "$here/make-installer.sh"
version=$(sed -n 's/^project(TavexAnalisi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup=build/windows/installer/TAVEX-Analisi-$version-setup.exe
step "Installer under Wine, per user" may "$here/try-installer.sh" "$setup" /CurrentUser
step "Installer under Wine, per machine" may "$here/try-installer.sh" "$setup" /AllUsers
# The suites run under Wine: all but those of the program's window (Xvfb
# and a window manager), the tools' server and the package.
for suite in base database jet norms casestore caselist forms scoring results \
    reports caseimport layout base_gui drawing forms_draw results_draw reports_draw \
    forms_panels caselist_panels results_panels; do
    step "${suite}_tests under Wine" may \
        "$here/wine-run.sh" "build/windows/bin/${suite}_tests.exe"
done
report
exit $failed
