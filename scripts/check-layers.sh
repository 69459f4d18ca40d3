#!/bin/sh
# Reads the #include "..." lines of src/ (and the <header> lines of Designer forms) and fails when
#  - a core file includes anything from gui/, app/ or batch/, or a Qt header (the core stays
#    Qt-free),
#  - a batch file (the command-line program over the core) includes gui/ or app/, or a Qt header,
#  - a gui file includes anything from app/,
#  - the folders include each other in a cycle (tsort reports the loop),
#  - a file tests which system it is built for (#ifdef _WIN32 ...): CMake picks the files named
#    *Linux.cpp or *Windows.cpp instead, and only those (and *Windows.h) include <windows.h>.
# A quoted include names either a file beside the includer or a path below src/.
set -eu
cd "$(dirname "$0")/../src"
status=0

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

for file in $(find . -name '*.h' -o -name '*.cpp' -o -name '*.ui' | sed 's#^\./##' | sort); do
    dir=$(dirname "$file")
    sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' \
        -e 's#^[[:space:]]*<header>\([^<]*\)</header>.*#\1#p' "$file" |
    while read -r name; do
        if [ -f "$dir/$name" ]; then
            target=$(dirname "$dir/$name")
        elif [ -f "$name" ]; then
            target=$(dirname "$name")
        else
            continue # generated (ui_*.h, *.moc)
        fi
        echo "$dir $target"
    done >>"$edges"
    if grep -Eq '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|__linux__|__unix__|__MINGW|_MSC_VER|__APPLE__|Q_OS_)' "$file"; then
        echo "file tests the system it is built for: $file"
        status=1
    fi
    case "$file" in
    *Windows.cpp | *Windows.h) ;;
    *)
        if grep -Eqi '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows|winbase|winuser|shellapi|shlobj|shobjidl|processthreadsapi|synchapi)\.h>' "$file"; then
            echo "Windows header outside a *Windows file: $file"
            status=1
        fi
        ;;
    esac
    case "$file" in
    core/* | batch/*)
        if grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
            echo "${file%%/*} file includes Qt: $file"
            status=1
        fi
        ;;
    esac
done

while read -r from to; do
    case "$from:$to" in
    core*:gui* | core*:app* | core*:batch*) echo "core includes a higher layer: $from -> $to"; status=1 ;;
    batch*:gui* | batch*:app*) echo "batch includes a window layer: $from -> $to"; status=1 ;;
    gui*:app*) echo "gui includes app: $from -> $to"; status=1 ;;
    esac
done <"$edges"

if ! awk '$1 != $2' "$edges" | sort -u | tsort >/dev/null 2>"$edges.loop"; then
    echo "folders include each other in a cycle:"
    cat "$edges.loop"
    status=1
fi
rm -f "$edges.loop"

[ "$status" -eq 0 ] && echo "layers: core <- gui <- app, core <- batch, no cycle between folders"
exit "$status"
