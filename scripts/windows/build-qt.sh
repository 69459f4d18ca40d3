#!/bin/sh
# Cross-builds Debian's qt6-base for 64-bit Windows into PREFIX (release, shared, the
# third-party libraries Qt bundles; the options are in qt6-configure.txt). Debian's own Qt
# provides the host tools (moc, rcc, uic). The prefix is complete once PREFIX/.complete exists.
#   scripts/windows/build-qt.sh PREFIX JOBS
# This file, qt6-configure.txt and cmake/MingwToolchain.cmake are the recipe whose hash names
# the prefix, so changing any of them builds a new one.
set -eu
prefix=$1
jobs=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work="$prefix.work"

rm -rf "$prefix" "$work"
mkdir -p "$work"
cd "$work"
apt-get source --download-only qt6-base
dpkg-source -x qt6-base_*.dsc src

# Debian's repacked source has no src/3rdparty/wintab: tablet events are off in the options.
# Direct2D stays on: without it the windows plugin does not link (it uses the DirectWrite font
# database under directwrite3 alone).
mkdir build
cd build
# shellcheck disable=SC2046
../src/configure -prefix "$prefix" -qt-host-path /usr -xplatform win32-g++ \
    $(grep -v '^#' "$here/qt6-configure.txt") \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwToolchain.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build . -j"$jobs"
cmake --install .
cd /
rm -rf "$work"
touch "$prefix/.complete"
