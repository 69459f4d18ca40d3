#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for a few seconds from its committed corpus in fuzz/corpus/<target>. New inputs go to a
# scratch folder, so the corpus changes only by hand. A finding fails the script and leaves the
# input as crash-* in the build folder.
#   scripts/fuzz.sh [seconds per target, default 5]
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-5}"
build="${SHELFSHIFT_FUZZ_BUILD:-build-fuzz}"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSHELFSHIFT_FUZZ=ON -DSHELFSHIFT_BUILD_GUI=OFF -DSHELFSHIFT_BUILD_TESTS=OFF \
    -DSHELFSHIFT_WERROR=ON
# One target for each fuzz/<name>_fuzz.cpp, as fuzz/CMakeLists.txt makes them.
targets=$(for source in fuzz/*_fuzz.cpp; do basename "$source" _fuzz.cpp; done)
for name in $targets; do
    cmake --build "$build" -j"$(nproc)" --target "fuzz_$name"
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for name in $targets; do
    mkdir -p "$scratch/$name"
    echo "fuzz_$name: $seconds s"
    (cd "$build" && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "./fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=1024 -print_final_stats=1 \
        "$scratch/$name" "$OLDPWD/fuzz/corpus/$name" 2>&1 | tail -n 3)
done
