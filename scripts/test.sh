#!/bin/sh
# Installs what is missing (Calibre included), checks the layers and the formatting, builds
# everything and runs every test, then the runner's tests again under ThreadSanitizer, then
# each fuzz target for a few seconds, then packages the tested build and checks the package, then
# cross-builds the core for Windows and runs its tests under Wine.
set -eu
cd "$(dirname "$0")/.."
scripts/install-packages.sh build run test

scripts/check-layers.sh
scripts/check-format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELFSHIFT_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

scripts/tsan-runner.sh
scripts/fuzz.sh 5
scripts/check-package.sh build

# The core for Windows (mingw-w64), its tests under Wine; the Qt part is not wired in yet.
scripts/build-windows.sh core
