#!/bin/sh
# Fails when a C++ file of src, tests, bench, tools or fuzz is not formatted as .clang-format says.
# Reformat with: scripts/check-format.sh --fix
set -eu
cd "$(dirname "$0")/.."
files=$(find src tests bench tools fuzz -name '*.h' -o -name '*.cpp' | sort)
if [ "${1:-}" = "--fix" ]; then
    # shellcheck disable=SC2086
    clang-format -i $files
    exit 0
fi
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "format: every C++ file as .clang-format says"
