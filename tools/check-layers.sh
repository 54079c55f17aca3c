#!/usr/bin/env bash
# Checks that the code keeps its layers, reading only paths and #include lines:
#   program  app/                                   may include everything
#   panels   */panels/, reports/printing/           the cores and the base, no app/
#   cores    casestore/, forms/, caselist/,         other cores and shell/ outside
#            scoring/, reports/ (the rest)          shell/gui/; no widgets
#   base gui shell/gui/                             shell/
#   base     shell/ (the rest)                      shell/ outside shell/gui/; no widgets
#   tools    tools/                                 the cores and the base; no widgets
#   tests, benchmarks                               everything
# A widget header is any header of Qt's Widgets or PrintSupport modules.
# Each folder's CMakeLists.txt feeds one library, the one of its layer, and
# lists every source and header of the folder.
#
# Usage: tools/check-layers.sh <source root> [<Qt include folder>...]
# The Qt include folders are those whose headers count as widget headers
# (QtWidgets, QtPrintSupport). Prints one line per broken rule; exits 1 if any.
set -uo pipefail

root=${1:?source root}
shift
cd "$root" || exit 2

layer_of() {
    case "$1" in
    app/*) echo program ;;
    shell/gui/*) echo basegui ;;
    shell/*) echo base ;;
    */panels/* | reports/printing/*) echo panels ;;
    casestore/* | forms/* | caselist/* | scoring/* | results/* | reports/*) echo core ;;
    tools/*) echo tools ;;
    tests/* | bench/*) echo tests ;;
    *) echo other ;;
    esac
}

library_of() {
    case "$1" in
    program) echo tavexapp ;;
    panels) echo tavexpanels ;;
    core) echo tavexcore ;;
    basegui) echo tavexbasegui ;;
    base) echo tavexbase ;;
    esac
}

# Which layers a layer may include.
may_include() {
    local from=$1 to=$2
    case "$from" in
    program | tests) return 0 ;;
    panels) [[ $to != program ]] ;;
    core | tools) [[ $to == core || $to == base ]] ;;
    basegui) [[ $to == basegui || $to == base ]] ;;
    base) [[ $to == base ]] ;;
    *) return 0 ;;
    esac
}

widgets_allowed() {
    case "$1" in
    program | panels | basegui | tests) return 0 ;;
    *) return 1 ;;
    esac
}

declare -A widget_header=()
for dir in "$@"; do
    [ -d "$dir" ] || continue
    module=$(basename "$dir")
    for h in "$dir"/*; do
        name=$(basename "$h")
        widget_header[$name]=1
        widget_header[$module/$name]=1
    done
done

faults=0
fault() {
    echo "$1: $2"
    faults=$((faults + 1))
}

sources=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' 2>/dev/null ||
    find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##')

for file in $sources; do
    [ -f "$file" ] || continue
    from=$(layer_of "$file")
    [ "$from" = other ] && continue
    while IFS= read -r line; do
        number=${line%%:*}
        text=${line#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            target=${BASH_REMATCH[1]}
            [ -f "$target" ] || continue # a header beside the file or of a test folder
            to=$(layer_of "$target")
            if ! may_include "$from" "$to"; then
                fault "$file:$number" "includes \"$target\": a $from file may not include a $to file"
            fi
        elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            target=${BASH_REMATCH[1]}
            if [ -n "${widget_header[$target]:-}" ] && ! widgets_allowed "$from"; then
                fault "$file:$number" "includes <$target>: widgets only in */panels/, reports/printing/, shell/gui/ and app/"
            fi
        fi
    done < <(grep -n '#[[:space:]]*include' "$file")
done

# One folder, one library: the library of the folder's layer, every file listed.
for folder in app shell shell/* shell/gui/* casestore forms forms/* caselist caselist/* scoring scoring/* reports reports/*; do
    [ -d "$folder" ] || continue
    ls "$folder"/*.cpp "$folder"/*.h >/dev/null 2>&1 || continue
    layer=$(layer_of "$folder/x")
    want=$(library_of "$layer")
    list="$folder/CMakeLists.txt"
    if [ ! -f "$list" ]; then
        fault "$folder" "has sources but no CMakeLists.txt"
        continue
    fi
    for lib in $(grep -oE 'target_sources\([a-z]+' "$list" | sed 's/target_sources(//' | sort -u); do
        [ "$lib" = "$want" ] || fault "$list" "adds sources to $lib; the folder's layer is the library $want"
    done
    for f in "$folder"/*.cpp "$folder"/*.h; do
        [ -f "$f" ] || continue
        name=$(basename "$f")
        [ "$folder/$name" = app/main.cpp ] && continue # the executable's own source
        grep -qE "^[[:space:]]*$name[[:space:]]*$" "$list" ||
            fault "$f" "is not listed in $list"
    done
done

if [ "$faults" -gt 0 ]; then
    echo "$faults layer rule(s) broken: see the layer table in README.md"
    exit 1
fi
echo "Layers kept."
