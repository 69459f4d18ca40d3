#!/bin/sh
# Installs the Debian packages of the groups named as arguments (see scripts/packages.txt) that
# are not installed yet; runs nothing when all are there. Needs root.
#   scripts/install-packages.sh build run test
set -eu
list="$(dirname "$0")/packages.txt"
missing=""
for group in "$@"; do
    packages=$(awk -v group="$group" '$1 == group { $1 = ""; print }' "$list")
    if [ -z "$packages" ]; then
        echo "install-packages.sh: no group $group in $list" >&2
        exit 2
    fi
    for pkg in $packages; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            case " $missing " in *" $pkg "*) ;; *) missing="$missing $pkg" ;; esac
        fi
    done
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
