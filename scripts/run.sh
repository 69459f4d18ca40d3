#!/bin/sh
# Installs what is missing, builds the program into build/app/ and starts it from there.
set -eu
cd "$(dirname "$0")/.."
scripts/install-packages.sh build-essential cmake qt6-base-dev qt6-base-dev-tools libfontconfig-dev \
    libgl-dev qt6-qpa-plugins calibre
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELFSHIFT_BUILD_TESTS=OFF
cmake --build build --target shelfshift -j"$(nproc)"
cd build/app
exec ./shelfshift
