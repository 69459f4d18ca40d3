#!/bin/sh
# The start-up ratio under a private X server: bench/startup.sh [build folder] [rounds]
set -eu
build=${1:-build}
rounds=${2:-15}
command -v Xvfb >/dev/null || apt-get install -y xvfb >/dev/null
# The server writes the display number it took once it accepts connections.
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
server=$!
trap 'kill $server; rm -f "$ready"' EXIT
for _ in $(seq 100); do
    [ -s "$ready" ] && break
    sleep 0.1
done
display=$(cat "$ready")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$display "$build/bench/startup_bench" "$build/app" "$rounds"
