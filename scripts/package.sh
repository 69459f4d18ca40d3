#!/bin/sh
# Installs what is missing, builds Release (in build-release/) and makes
# build/shelfshift_<version>_amd64.deb.
set -eu
cd "$(dirname "$0")/.."
scripts/install-packages.sh build-essential cmake qt6-base-dev qt6-base-dev-tools libfontconfig-dev \
    libgl-dev qt6-qpa-plugins dpkg-dev file
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSHELFSHIFT_BUILD_TESTS=OFF
cmake --build build-release -j"$(nproc)"
mkdir -p build
(cd build-release && cpack -G DEB -B "$PWD/../build")
rm -rf build/_CPack_Packages
ls build/shelfshift_*_amd64.deb
