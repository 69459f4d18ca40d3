#!/bin/sh
# Installs what is missing and makes build/shelfshift_<version>_amd64.deb.
#   scripts/package.sh              builds Release in build-release/ and packages that
#   scripts/package.sh BUILD        packages the build already made in BUILD (the test command
#                                   packages the build it has just tested; CPack strips it)
set -eu
cd "$(dirname "$0")/.."
scripts/install-packages.sh build package
from="${1:-build-release}"
[ $# -ge 1 ] || cmake -S . -B "$from" -DCMAKE_BUILD_TYPE=Release -DSHELFSHIFT_BUILD_TESTS=OFF
cmake --build "$from" -j"$(nproc)"
mkdir -p build
out="$PWD/build"
(cd "$from" && cpack -G DEB -B "$out")
rm -rf build/_CPack_Packages
ls build/shelfshift_*_amd64.deb
