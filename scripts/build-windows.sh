#!/bin/sh
# Cross-builds Shelfshift for 64-bit Windows and tests it under Wine.
#   scripts/build-windows.sh [packages|qt|core|all]      (all is the default)
# packages: installs mingw-w64, Wine, NSIS and Ninja, and adds Debian's source packages to apt
#     (each step installs what it needs, too);
# qt: builds the Qt prefix once into the cache folder (SHELFSHIFT_CACHE, /var/cache/shelfshift),
#     named by the hash of its recipe and reused while the recipe stays the same;
# core: cross-builds the core and its tests with GoogleTest and runs them under wine64.
# SHELFSHIFT_WINDOWS_JOBS sets the parallel jobs (the number of cores by default).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${SHELFSHIFT_CACHE:-/var/cache/shelfshift}
jobs=${SHELFSHIFT_WINDOWS_JOBS:-$(nproc)}
out="$root/build-windows"
step=${1:-all}

# Debian's source packages from the mirror the system already uses, for the Qt source.
add_source_packages() {
    if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                >/etc/apt/sources.list.d/shelfshift-deb-src.sources
        else
            sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list \
                >/etc/apt/sources.list.d/shelfshift-deb-src.list
        fi
        apt-get update
    fi
}

install_packages() {
    # Another apt may hold the dpkg lock for a while; wait for it.
    tries=0
    until "$root/scripts/install-packages.sh" windows; do
        tries=$((tries + 1))
        [ "$tries" -lt 60 ] || exit 1
        sleep 10
    done
}

qt_prefix() {
    recipe=$(cat "$root/scripts/windows/build-qt.sh" "$root/scripts/windows/qt6-configure.txt" \
        "$root/cmake/MingwToolchain.cmake" | sha256sum | cut -c1-16)
    echo "$cache/qt6-mingw-$recipe"
}

build_qt() {
    prefix=$(qt_prefix)
    if [ -f "$prefix/.complete" ]; then
        echo "Qt for Windows: $prefix (cached)"
        return
    fi
    echo "Qt for Windows: building $prefix"
    add_source_packages
    mkdir -p "$cache"
    "$root/scripts/windows/build-qt.sh" "$prefix" "$jobs"
}

# GoogleTest from Debian's googletest source, built once per toolchain and version.
build_googletest() {
    version=$(dpkg-query -W -f='${Version}' googletest)
    key=$(printf '%s\n' "$version" | cat - "$root/cmake/MingwToolchain.cmake" | sha256sum | cut -c1-16)
    gtest="$cache/googletest-mingw-$key"
    [ -f "$gtest/.complete" ] && return
    rm -rf "$gtest" "$gtest.work"
    cmake -S /usr/src/googletest -B "$gtest.work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwToolchain.cmake" -DCMAKE_INSTALL_PREFIX="$gtest"
    cmake --build "$gtest.work" -j"$jobs"
    cmake --install "$gtest.work"
    rm -rf "$gtest.work"
    touch "$gtest/.complete"
}

# Wine with its server kept running: ctest would otherwise wait on the output pipe that Wine's
# services inherit from the first program it starts.
start_wine() {
    export WINEPREFIX="$out/wine" WINEDEBUG=-all
    # The server and the services stay behind, so none may inherit this script's output: a
    # pipe reading it (CI's log) would never see its end.
    if [ ! -d "$WINEPREFIX" ]; then
        "$wine" wineboot -i </dev/null >/dev/null 2>&1
        "$wine" winecfg -v win10 </dev/null >/dev/null 2>&1 # Wine says Windows 7 otherwise
    fi
    /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true # already running
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
}

# The core and its tests, statically linked so that Wine needs no runtime DLLs, run under Wine.
build_core() {
    install_packages
    build_googletest
    cmake -S "$root" -B "$out/core" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwToolchain.cmake" -DSHELFSHIFT_WERROR=ON \
        -DSHELFSHIFT_BUILD_GUI=OFF -DCMAKE_PREFIX_PATH="$gtest" -DCMAKE_EXE_LINKER_FLAGS=-static \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$wine"
    start_wine
    cmake --build "$out/core" -j"$jobs"
    ctest --test-dir "$out/core" --output-on-failure -j"$jobs"
}

wine=/usr/lib/wine/wine64
case "$step" in
packages)
    install_packages
    add_source_packages
    ;;
qt)
    install_packages
    build_qt
    ;;
core) build_core ;;
all)
    install_packages
    build_qt
    build_core
    ;;
*)
    echo "build-windows.sh: unknown step $step" >&2
    exit 2
    ;;
esac
