#!/bin/sh
# The start-up ratio under a private X server: bench/startup.sh [build folder] [rounds]
set -eu
build=${1:-build}
rounds=${2:-15}
command -v Xvfb >/dev/null || apt-get install -y xvfb >/dev/null
Xvfb :97 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server' EXIT
sleep 1
DISPLAY=:97 "$build/bench/startup_bench" "$build/app" "$rounds"
