#!/bin/sh
# Makes the Debian package and checks it: the files it must hold, the desktop entry, the
# AppStream metainfo, lintian, and that the program unpacked anywhere starts and shows its
# window under Xvfb with Calibre found.
#   scripts/check-package.sh [BUILD]   BUILD: a build to package instead of a fresh Release one
set -eu
cd "$(dirname "$0")/.."
scripts/install-packages.sh package check
scripts/package.sh "$@"
deb=$(ls build/shelfshift_*_amd64.deb)
id=io.github.shelfshift.Shelfshift

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/shelfshift ./usr/lib/shelfshift/shelfshift ./usr/lib/shelfshift/kolvar.dll \
    ./usr/lib/shelfshift/icon.ico ./usr/lib/shelfshift/Presets/All.txt \
    ./usr/lib/shelfshift/Presets/Profiles.txt \
    ./usr/lib/shelfshift/Calibre/ebook-convert ./usr/lib/shelfshift/Calibre/ebook-meta \
    ./usr/lib/shelfshift/Calibre/ebook-viewer ./usr/lib/shelfshift/Calibre/calibre-debug \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/doc/shelfshift/copyright \
    ./usr/share/doc/shelfshift/changelog.gz \
    ./usr/bin/shelfshift-batch ./usr/lib/shelfshift/shelfshift-batch \
    ./usr/share/man/man1/shelfshift-batch.1.gz; do
    echo "$listing" | grep -qx "$path" || { echo "package lacks $path"; exit 1; }
done
for size in 16 24 32 48 64 128 256; do
    path=./usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    echo "$listing" | grep -qx "$path" || { echo "package lacks $path"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q 'calibre' || { echo "package does not depend on calibre"; exit 1; }

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$id.metainfo.xml"
# Errors fail; warnings (the links into /usr/bin, no manual page) are reported.
lintian --fail-on error "$deb"

# The unpacked program, started through its link in bin, in a home of its own.
home="$unpacked/home"
mkdir -p "$home"
windows=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a sh -c '
    "$1/usr/bin/shelfshift" & pid=$!
    sleep 8
    xwininfo -root -tree
    kill "$pid"' sh "$unpacked")
# The main window carries the program's window class; a missing tool shows a "Fatal Error" box.
echo "$windows" | grep -q '"Shelfshift": ("shelfshift"' ||
    { echo "no Shelfshift window:"; echo "$windows"; exit 1; }
if echo "$windows" | grep -q '"Fatal Error'; then
    echo "the unpacked program did not find Calibre"
    exit 1
fi
# The batch command finds its program folder through its link as well.
"$unpacked/usr/bin/shelfshift-batch" --list-presets | grep -q '^Amazon/Kindle 2: ' ||
    { echo "the unpacked batch command did not find its presets"; exit 1; }
echo "package: $deb holds its files, validates, and its program starts from an unpacked copy"
