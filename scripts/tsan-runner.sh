#!/bin/sh
# The runner's tests (the one place where threads meet) under ThreadSanitizer. Qt is not
# instrumented, so the build is the core and its tests only.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELFSHIFT_WERROR=ON \
    -DSHELFSHIFT_BUILD_GUI=OFF -DSHELFSHIFT_SANITIZE=thread
cmake --build build-tsan -j"$(nproc)" --target runner_tests console_child
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -L runner --output-on-failure \
    -j"$(nproc)"
