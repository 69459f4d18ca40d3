#!/bin/sh
# The runner's tests under ThreadSanitizer, then the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer. Run scripts/test.sh once first (it installs the packages).
set -eu
cd "$(dirname "$0")/.."
scripts/tsan-runner.sh

cmake -S . -B build-asan -DSHELFSHIFT_SANITIZE=address,undefined
cmake --build build-asan -j"$(nproc)"
# Leak checking stays off: Qt's and fontconfig's caches live until exit by design.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
