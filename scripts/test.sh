#!/bin/sh
# Installs what is missing (Calibre included), checks the layers and the formatting, builds
# everything and runs every test, then the runner's tests again under ThreadSanitizer, then
# each fuzz target for a few seconds, then packages the tested build and checks the package.
set -eu
cd "$(dirname "$0")/.."
scripts/install-packages.sh build-essential cmake qt6-base-dev qt6-base-dev-tools libfontconfig-dev \
    libgl-dev qt6-qpa-plugins libqt6svg6 googletest libgtest-dev calibre dbus dbus-x11 xvfb xauth \
    desktop-file-utils shared-mime-info clang-format clang libclang-rt-14-dev

scripts/check-layers.sh
scripts/check-format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELFSHIFT_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

scripts/tsan-runner.sh
scripts/fuzz.sh 5
scripts/check-package.sh build
