#!/usr/bin/env bash
# check_layers_test.sh <check-layers.sh>
# Builds a small tree with every layer and folder depth that keeps its layers,
# then plants one fault at a time in a copy and expects the check to name it.
set -uo pipefail
check=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

trim() {
    local text=$1
    text=${text#"${text%%[![:space:]]*}"}
    printf '%s' "${text%"${text##*[![:space:]]}"}"
}

# put <file> <line>...: writes the file with those lines.
put() {
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" >"$file"
}

tree=$work/tree
(
    mkdir -p "$tree" && cd "$tree" || exit 1
    put CMakeLists.txt 'project(TavexAnalisi VERSION 0.1 LANGUAGES CXX)' \
        'add_subdirectory(base)' 'add_subdirectory(casestore)' 'add_subdirectory(forms)' \
        'add_subdirectory(caselist)' 'add_subdirectory(scoring)' 'add_subdirectory(results)' \
        'add_subdirectory(reports)' 'add_subdirectory(app)' 'add_subdirectory(cli)' \
        'add_subdirectory(data)' 'add_executable(tavex app/main.cpp)'
    put app/CMakeLists.txt 'target_sources(tavexapp PRIVATE' '    Window.cpp' '    Window.h' ')'
    put app/Window.h '#include <QWidget>' '#include "reports/printing/PrintJob.h"'
    put app/Window.cpp '#include "Window.h"'
    put app/main.cpp '#include <app/Window.h>'
    put base/CMakeLists.txt 'target_sources(tavexbase PRIVATE Paths.h)' 'add_subdirectory(gui)'
    put base/Paths.h '#include <QString>'
    put base/gui/CMakeLists.txt 'target_sources(tavexbasegui PRIVATE Panel.h)' 'add_subdirectory(widgets)'
    put base/gui/Panel.h '#include <QtWidgets/QWidget>' '#include "../Paths.h"'
    put base/gui/widgets/CMakeLists.txt '# Captions.' 'target_sources(tavexbasegui PRIVATE Caption.h)'
    put base/gui/widgets/Caption.h '#include "base/gui/Panel.h"'
    put casestore/CMakeLists.txt 'target_sources(tavexcore PRIVATE Record.cpp Record.h)'
    put casestore/Record.h '#include <base/Paths.h>'
    put casestore/Record.cpp '#include "Record.h"'
    put forms/CMakeLists.txt 'target_sources(tavexcore PRIVATE Rules.cpp Rules.h)' 'add_subdirectory(panels)'
    put forms/Rules.h '#include "../casestore/Record.h"'
    put forms/Rules.cpp '#include "forms/Rules.h"'
    put forms/panels/CMakeLists.txt 'target_sources(tavexpanels PRIVATE Entry.h)'
    put forms/panels/Entry.h '#include <QLineEdit>' '#include "../Rules.h"'
    put caselist/CMakeLists.txt 'target_sources(tavexcore PRIVATE Queries.h)'
    put caselist/Queries.h '#include <casestore/Record.h>'
    put scoring/CMakeLists.txt 'target_sources(tavexcore PRIVATE Score.h)' 'add_subdirectory(norms)'
    put scoring/Score.h '#include "casestore/Record.h"' '#include "norms/Tables.h"'
    put scoring/norms/CMakeLists.txt 'target_sources(tavexcore PRIVATE Tables.h)'
    put scoring/norms/Tables.h '#include "base/Paths.h"'
    put results/CMakeLists.txt 'target_sources(tavexcore PRIVATE Chart.h)' 'add_subdirectory(panels)'
    put results/Chart.h '#include "scoring/Score.h"' '#include "../casestore/Record.h"'
    put results/panels/CMakeLists.txt 'target_sources(tavexpanels PRIVATE ChartPanel.h)'
    put results/panels/ChartPanel.h '#include "../Chart.h"' '#include "base/gui/Panel.h"' '#include "forms/panels/Entry.h"'
    put reports/CMakeLists.txt 'target_sources(tavexcore PRIVATE Export.h)' 'add_subdirectory(printing)'
    put reports/Export.h '#include "results/Chart.h"' '#include "forms/Rules.h"' '#include "scoring/norms/Tables.h"'
    put reports/printing/CMakeLists.txt 'target_sources(tavexpanels PRIVATE PrintJob.h)'
    put reports/printing/PrintJob.h '#include <QPrinter>' '#include "reports/Export.h"'
    put cli/CMakeLists.txt 'add_executable(tavex-export export.cpp Say.h)'
    put cli/export.cpp '#include "reports/Export.h"' '#include <QCoreApplication>' '#include "Say.h"'
    put cli/Say.h '#include "base/Paths.h"'
    put data/CMakeLists.txt 'add_subdirectory(norms)'
    put data/norms/CMakeLists.txt 'add_executable(tavex-norms-generate generate.cpp)'
    put data/norms/generate.cpp '#include "cli/Say.h"' '#include "scoring/norms/Tables.h"'
    # The Windows build's probes: libraries only, no list of ours.
    put packaging/windows/probes/zlib.cpp '#include <zlib.h>'
    # Tests and benchmarks include everything, at any depth.
    put tests/forms/panels/EntryTest.cpp '#include <app/Window.h>' '#include <QApplication>'
    put bench/panels.cpp '#include "../app/Window.h"'
) || exit 1

qt=$work/qt
mkdir -p "$qt/QtWidgets" "$qt/QtPrintSupport"
touch "$qt"/QtWidgets/{QtWidgets,QWidget,qwidget.h,QLineEdit,QApplication} "$qt"/QtPrintSupport/{QPrinter,qprinter.h}
mkdir -p "$work/elsewhere"

# name | plant (run in a copy of the tree) | call | exit status | what the output names
cases='
the tree as built keeps its layers | : | qt | 0 | Layers kept.
<app/...> from a core | echo "#include <app/Window.h>" >>casestore/Record.cpp | qt | 1 | casestore/Record.cpp:2: includes <app/Window.h>: a core file may not include a program file
"../app/..." from a core | echo "#include \"../app/Window.h\"" >>forms/Rules.cpp | qt | 1 | forms/Rules.cpp:2: includes "../app/Window.h" (app/Window.h): a core file may not include a program file
a core including a later core | echo "#include \"results/Chart.h\"" >>scoring/Score.h | qt | 1 | scoring/Score.h:3: includes "results/Chart.h": the core scoring/ may include only cores before it
a core including a core on its own step | echo "#include <caselist/Queries.h>" >>forms/Rules.h | qt | 1 | forms/Rules.h:2: includes <caselist/Queries.h>: the core forms/ may include only cores before it
a name beside the file naming a panel | echo "#include \"printing/PrintJob.h\"" >>reports/Export.h | qt | 1 | reports/Export.h:4: includes "printing/PrintJob.h" (reports/printing/PrintJob.h): a core file may not include a panels file
a widget header from a core | echo "#include <QtWidgets/QWidget>" >>scoring/norms/Tables.h | qt | 1 | scoring/norms/Tables.h:2: includes <QtWidgets/QWidget>: widgets only in
a print header from a tool | echo "#include \"qprinter.h\"" >>cli/export.cpp | qt | 1 | cli/export.cpp:4: includes "qprinter.h": widgets only in
a tool including the program | echo "#include <app/Window.h>" >>cli/export.cpp | qt | 1 | cli/export.cpp:4: includes <app/Window.h>: a cli file may not include a program file
a probe including a file of ours | echo "#include \"base/Paths.h\"" >>packaging/windows/probes/zlib.cpp | qt | 1 | packaging/windows/probes/zlib.cpp:2: includes "base/Paths.h": a probes file may not include a base file
a file two folders down including upward | echo "#include \"../../../forms/panels/Entry.h\"" >>base/gui/widgets/Caption.h | qt | 1 | base/gui/widgets/Caption.h:2: includes "../../../forms/panels/Entry.h" (forms/panels/Entry.h): a basegui file may not include a panels file
a core folder one down including a later core | echo "#include \"../../reports/Export.h\"" >>scoring/norms/Tables.h | qt | 1 | scoring/norms/Tables.h:2: includes "../../reports/Export.h" (reports/Export.h): the core scoring/ may include only cores before it
a panel including the program | echo "#include \"app/Window.h\"" >>results/panels/ChartPanel.h | qt | 1 | results/panels/ChartPanel.h:4: includes "app/Window.h": a panels file may not include a program file
two files that include each other | printf "%s\n" "#include \"base/Paths.h\"" >base/Keys.h && echo "#include \"Keys.h\"" >>base/Paths.h && sed -i "s/Paths.h)/Paths.h Keys.h)/" base/CMakeLists.txt | qt | 1 | base/Keys.h:1: base/Keys and base/Paths include each other (also base/Paths.h:2)
a source its folder does not list | echo "#pragma once" >scoring/norms/Unlisted.h | qt | 1 | scoring/norms/Unlisted.h: is not listed in scoring/norms/CMakeLists.txt
a header named only in a comment of the list | echo "# Extra.h" >>base/gui/widgets/CMakeLists.txt && touch base/gui/widgets/Extra.h | qt | 1 | base/gui/widgets/Extra.h: is not listed in base/gui/widgets/CMakeLists.txt
a folder list its parent does not add | sed -i "/add_subdirectory(norms)/d" scoring/CMakeLists.txt | qt | 1 | scoring/norms/CMakeLists.txt: is not added by scoring/CMakeLists.txt
a panels folder feeding the core library | sed -i "s/tavexpanels/tavexcore/" results/panels/CMakeLists.txt | qt | 1 | results/panels/CMakeLists.txt: adds sources to tavexcore; the folder'"'"'s layer is the library tavexpanels
the engine header in a core | echo "#include <sqlite3.h>" >>casestore/Record.cpp | qt | 1 | casestore/Record.cpp:2: includes <sqlite3.h>: the engine header only in base/database/
the engine header in a test of another room | mkdir -p tests/base && echo "#include <sqlcipher/sqlite3.h>" >tests/base/KeyTest.cpp | qt | 1 | tests/base/KeyTest.cpp:1: includes <sqlcipher/sqlite3.h>: the engine header only in base/database/
the engine header in a test of the engine | mkdir -p tests/base/database && echo "#include <sqlite3.h>" >tests/base/database/EngineTest.cpp | qt | 0 | Layers kept.
a build folder in the tree | mkdir -p b/app && touch b/CMakeCache.txt b/app/moc_Window.cpp | qt | 0 | Layers kept.
a source in a folder of no layer | mkdir export && touch export/Sheet.cpp | qt | 1 | export/Sheet.cpp: lies in no layer
a source among the scripts | mkdir scripts && touch scripts/helper.cpp | qt | 1 | scripts/helper.cpp: lies in no layer
a source of the packaging outside the probes | touch packaging/windows/setup.cpp | qt | 1 | packaging/windows/setup.cpp: lies in no layer
no Qt include folders | : | none | 2 | no Qt include folders given
a Qt include folder that is not there | : | gone | 2 | the Qt include folder
only the Widgets folder | : | widgets | 2 | no QtPrintSupport include folder given
a source root that is not this tree | : | elsewhere | 2 | is not the source root of TAVEX
'

n=0
while IFS='|' read -r name plant call want_status want_text; do
    [ -n "$name" ] || continue
    name=$(trim "$name") plant=$(trim "$plant") call=$(trim "$call")
    want_status=$(trim "$want_status") want_text=$(trim "$want_text")
    n=$((n + 1))
    copy=$work/case$n
    cp -a "$tree" "$copy"
    (cd "$copy" && eval "$plant") || { fail "$name: could not plant"; continue; }
    root=$copy
    case "$call" in
    qt) qt_folders=("$qt/QtWidgets" "$qt/QtPrintSupport") ;;
    none) qt_folders=() ;;
    gone) qt_folders=("$qt/QtWidgets" "$qt/QtGone") ;;
    widgets) qt_folders=("$qt/QtWidgets") ;;
    elsewhere) qt_folders=("$qt/QtWidgets" "$qt/QtPrintSupport") root=$work/elsewhere ;;
    esac
    output=$(bash "$check" "$root" "${qt_folders[@]}" 2>&1)
    status=$?
    if [ "$status" != "$want_status" ]; then
        fail "$name: exit status $status, wanted $want_status"
    elif ! grep -qF -- "$want_text" <<<"$output"; then
        fail "$name: the output does not name \"$want_text\""
    elif [ "$status" = 1 ] && ! grep -qx '1 layer rule(s) broken: see the layer table in docs/architecture.md' <<<"$output"; then
        fail "$name: more than the planted fault was found"
    else
        echo "ok: $name"
        continue
    fi
    sed 's/^/    /' <<<"$output"
done <<<"$cases"

[ "$n" -gt 0 ] || fail "no case was read from the table"
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
