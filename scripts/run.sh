#!/bin/sh
# Installs what is missing, builds the program into build/app/ and starts it from there.
set -eu
cd "$(dirname "$0")/.."
scripts/install-packages.sh build run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELFSHIFT_BUILD_TESTS=OFF
cmake --build build --target shelfshift -j"$(nproc)"
cd build/app
exec ./shelfshift
