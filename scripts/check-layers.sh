#!/usr/bin/env bash
# Checks that the code keeps its layers, reading only paths and #include lines:
#   program  app/                                   may include everything
#   panels   */panels/, reports/printing/           the cores and the base, no app/
#   startup  startup/                               the cores and base/ outside
#                                                   base/gui/; no widgets
#   cores    casestore/, forms/, caselist/,         cores below them in the order
#            scoring/, results/, reports/,          and base/ outside base/gui/;
#            caseimport/
#            (and the folders under them)           no widgets
#   base gui base/gui/                             base/
#   base     base/ (the rest)                      base/ outside base/gui/; no widgets
#   cli      cli/ (the shipped command-line tools)  startup/, the cores and the base; no widgets
#   data     data/ (the norms generator)            cli/, the cores and the base; no widgets
#   probes   packaging/windows/probes/              nothing of ours; no widgets
#   tests, benchmarks                               everything
# Anything else (scripts/ among it) holds no C++.
# The cores are in an order, lowest first; a core includes only cores before it
# (those on one step do not include each other), so no circle can form:
#   casestore  <  forms, caselist, scoring  <  results  <  reports  <  caseimport
# Within what those rules allow, no two units (a header and its source) include
# each other, outside tests/ and bench/.
# The engine's own header (sqlite3.h) is included only in base/database/ and
# tests/base/database/: elsewhere an error is told by its db::ErrorKind.
# A layer holds its folders at any depth: all of app/, base/, cli/, data/,
# tests/ and bench/ (tests/forms/panels/ is a test); in a core, a panels/
# folder and reports/printing/ are panels, any other folder is of that core.
# An include of a project file, by any spelling, is judged by the file it names:
# "x.h" is looked for beside the including file, then under the source root;
# <x/y.h> under the source root. A widget header is any header of Qt's Widgets
# or PrintSupport modules, by any spelling.
# Each folder with sources has a CMakeLists.txt, added by its parent folder's,
# that feeds the library of its layer and lists every source and header of the
# folder.
#
# Usage: scripts/check-layers.sh <source root> <Qt include folder>...
# The Qt include folders are those whose headers count as widget headers: the
# QtWidgets and QtPrintSupport ones, both needed. Prints one line per broken
# rule and exits 1 if any; exits 2 when its inputs are missing or wrong.
set -uo pipefail
shopt -s nullglob
export LC_ALL=C # the same ranges, order and report under any locale

core_order='casestore < forms, caselist, scoring < results < reports < caseimport'
declare -A core_rank=([casestore]=1 [forms]=2 [caselist]=2 [scoring]=2 [results]=3 [reports]=4 [caseimport]=5)

refuse() {
    echo "check-layers: $1" >&2
    exit 2
}

[ $# -ge 1 ] || refuse "usage: check-layers.sh <source root> <Qt include folder>..."
root=$1
shift
cd "$root" 2>/dev/null || refuse "the source root $root is not a folder"
if ! grep -qs '^project(TavexAnalisi\b' CMakeLists.txt || [ ! -d app ] || [ ! -d base ]; then
    refuse "$root is not the source root of TAVEX Anàlisi (a CMakeLists.txt with project(TavexAnalisi), app/ and base/)"
fi
[ $# -gt 0 ] || refuse "no Qt include folders given: without the QtWidgets and QtPrintSupport folders no widget header can be told"

declare -A widget_header=() widget_module=()
for dir in "$@"; do
    [ -d "$dir" ] || refuse "the Qt include folder $dir does not exist"
    module=$(basename "$dir")
    headers=("$dir"/*)
    [ ${#headers[@]} -gt 0 ] || refuse "the Qt include folder $dir holds no headers"
    widget_module[$module]=1
    for h in "${headers[@]}"; do
        widget_header[${h##*/}]=1
    done
done
for module in QtWidgets QtPrintSupport; do
    [ -n "${widget_module[$module]:-}" ] || refuse "no $module include folder given"
done

# A header of a widget module: <QWidget>, <qwidget.h>, <QtWidgets/QWidget>,
# <QtWidgets>, <QtWidgets/private/...>.
is_widget_header() {
    [ -n "${widget_header[$1]:-}" ] || [ -n "${widget_module[$1]:-}" ] ||
        [ -n "${widget_module[${1%%/*}]:-}" ]
}

# Sets `layer` for a path, and `core` to its core folder when it is in a core.
layer_of() {
    core=
    case "$1" in
    tests/* | bench/*) layer=tests ;;
    app/*) layer=program ;;
    startup/*) layer=startup ;;
    base/gui/*) layer=basegui ;;
    base/*) layer=base ;;
    cli/*) layer=cli ;;
    data/*) layer=data ;;
    packaging/windows/probes/*) layer=probes ;;
    */panels/* | reports/printing/*) layer=panels ;;
    */*)
        core=${1%%/*}
        if [ -n "${core_rank[$core]:-}" ]; then
            layer=core
        else
            layer=other core=
        fi
        ;;
    *) layer=other ;;
    esac
}

library_of() {
    case "$1" in
    program) library=tavexapp ;;
    startup) library=tavexstartup ;;
    panels) library=tavexpanels ;;
    core) library=tavexcore ;;
    basegui) library=tavexbasegui ;;
    base) library=tavexbase ;;
    *) library= ;;
    esac
}

# Whether a file of layer $1 (core $2) may include one of layer $3 (core $4);
# sets `why` when not.
may_include() {
    local from=$1 from_core=$2 to=$3 to_core=$4
    why="a $from file may not include a $to file"
    case "$from" in
    program | tests) return 0 ;;
    panels) [[ $to == panels || $to == core || $to == basegui || $to == base ]] ;;
    startup) [[ $to == startup || $to == core || $to == base ]] ;;
    cli) [[ $to == cli || $to == startup || $to == core || $to == base ]] ;;
    data) [[ $to == data || $to == cli || $to == core || $to == base ]] ;;
    probes) return 1 ;;
    basegui) [[ $to == basegui || $to == base ]] ;;
    base) [[ $to == base ]] ;;
    core)
        [[ $to == base ]] && return 0
        [[ $to == core ]] || return 1
        [[ $from_core == "$to_core" ]] && return 0
        why="the core $from_core/ may include only cores before it ($core_order)"
        ((core_rank[$to_core] < core_rank[$from_core]))
        ;;
    *) return 0 ;;
    esac
}

widgets_allowed() {
    case "$1" in
    program | panels | basegui | tests) return 0 ;;
    *) return 1 ;;
    esac
}

# Sets `path` to $1 with "." and ".." steps taken; fails when it leaves the root.
normalize() {
    local step
    local -a steps kept=()
    if [[ $1 != *./* && $1 != */. ]]; then
        path=$1
        return 0
    fi
    IFS=/ read -ra steps <<<"$1"
    for step in "${steps[@]}"; do
        case "$step" in
        '' | .) ;;
        ..)
            [ ${#kept[@]} -gt 0 ] || return 1
            unset 'kept[-1]'
            ;;
        *) kept+=("$step") ;;
        esac
    done
    local IFS=/
    path="${kept[*]}"
}

# Sets `target` to the project file an include names, or empty: $1 the name as
# spelled, $2 the including file's folder when quoted (empty for <...>).
resolve() {
    target=
    if [ -n "$2" ] && normalize "$2/$1" && [ -f "$path" ]; then
        target=$path
    elif normalize "$1" && [ -f "$path" ]; then
        target=$path
    fi
}

faults=0
fault() {
    echo "$1: $2"
    faults=$((faults + 1))
}

# The sources: those git knows or would add when the root is a work tree's
# top, else every one outside hidden and build folders.
if [ -z "$(git rev-parse --show-prefix 2>/dev/null || echo none)" ]; then
    mapfile -d '' -t sources < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -d '' -t sources < <(find . \( -name '.?*' -o -name 'build*' \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0')
fi

# A build folder in the tree (one with a CMakeCache.txt) holds no sources of ours.
declare -A build_folder=()
for cache in */CMakeCache.txt */*/CMakeCache.txt; do
    build_folder[${cache%%/*}]=1
done

present=()
for file in "${sources[@]}"; do
    [ -f "$file" ] || continue # deleted, not yet staged
    [ -n "${build_folder[${file%%/*}]:-}" ] && continue
    present+=("$file")
    layer_of "$file"
    [ "$layer" = other ] && fault "$file" "lies in no layer: give its folder a line in the layer table of docs/architecture.md and of this check"
done
[ ${#present[@]} -gt 0 ] || refuse "no sources found under $root"

# Every include line of every source, read by one grep. Each allowed include
# between two units (a header with its source) is noted for the knot check.
declare -A unit_includes=()
while IFS= read -r line; do
    [[ $line =~ ^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
    file=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]} quote=${BASH_REMATCH[3]} spelled=${BASH_REMATCH[4]}
    layer_of "$file"
    from=$layer from_core=$core
    [ "$from" = other ] && continue
    if [ "$quote" = '"' ]; then
        folder=${file%/*}
        [ "$folder" = "$file" ] && folder=.
        shown="\"$spelled\""
    else
        folder=
        shown="<$spelled>"
    fi
    resolve "$spelled" "$folder"
    if [ -n "$target" ]; then
        layer_of "$target"
        if ! may_include "$from" "$from_core" "$layer" "$core"; then
            [ "$target" = "$spelled" ] || shown="$shown ($target)"
            fault "$file:$number" "includes $shown: $why"
        elif [ "$from" != tests ] && [ "${file%.*}" != "${target%.*}" ]; then
            unit_includes["${file%.*}>${target%.*}"]="$file:$number"
        fi
    elif [[ ($spelled == sqlite3.h || $spelled == */sqlite3.h)
        && $file != base/database/* && $file != tests/base/database/* ]]; then
        fault "$file:$number" "includes $shown: the engine header only in base/database/ and its tests; elsewhere tell errors by db::ErrorKind"
    elif is_widget_header "$spelled" && ! widgets_allowed "$from"; then
        fault "$file:$number" "includes $shown: widgets only in */panels/, reports/printing/, base/gui/ and app/"
    fi
done < <(grep -nH -E '^[[:space:]]*#[[:space:]]*include' -- "${present[@]}")

# No two units include each other: what both need goes into a file of its own.
for edge in $(printf '%s\n' "${!unit_includes[@]}" | sort); do
    first=${edge%%>*} second=${edge#*>}
    [[ $first < $second ]] || continue
    back=${unit_includes["$second>$first"]:-}
    [ -n "$back" ] &&
        fault "${unit_includes[$edge]}" "$first and $second include each other (also $back): move what both need into a file of its own"
done

# One folder, one library: the library of the folder's layer, every file listed,
# the folder's list added by its parent's.
declare -A folders=()
for file in "${present[@]}"; do
    [[ $file == */* ]] && folders[${file%/*}]=1
done
for folder in $(printf '%s\n' "${!folders[@]}" | sort); do
    layer_of "$folder/x"
    # The Windows build's probes are compiled by packaging/windows/check-deps.sh
    # with the cross compiler, against the libraries alone: no library of ours.
    [ "$layer" = probes ] && continue
    library_of "$layer"
    [ -n "$library" ] || [ "$layer" = cli ] || [ "$layer" = data ] || continue
    list="$folder/CMakeLists.txt"
    if [ ! -f "$list" ]; then
        fault "$folder" "has sources but no CMakeLists.txt"
        continue
    fi
    if [[ $folder == */* ]]; then
        parent_list="${folder%/*}/CMakeLists.txt"
    else
        parent_list=CMakeLists.txt
    fi
    grep -qsE "^[[:space:]]*add_subdirectory\([[:space:]]*${folder##*/}[[:space:])]" "$parent_list" ||
        fault "$list" "is not added by $parent_list: add_subdirectory(${folder##*/})"
    if [ -n "$library" ]; then
        while read -r lib; do
            [ "$lib" = "$library" ] || fault "$list" "adds sources to $lib; the folder's layer is the library $library"
        done < <(grep -oE 'target_sources\([a-z]+' "$list" | sed 's/target_sources(//' | sort -u)
    fi
    declare -A listed=()
    while read -ra words; do
        for word in "${words[@]}"; do
            listed[$word]=1
        done
    done < <(sed 's/#.*//' "$list" | tr '()"' '   ')
    for f in "$folder"/*.cpp "$folder"/*.h; do
        [ "$f" = app/main.cpp ] && continue # the executable's own source
        [ -n "${listed[${f##*/}]:-}" ] || fault "$f" "is not listed in $list"
    done
    unset listed
done

if [ "$faults" -gt 0 ]; then
    echo "$faults layer rule(s) broken: see the layer table in docs/architecture.md"
    exit 1
fi
echo "Layers kept."
