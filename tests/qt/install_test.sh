#!/usr/bin/env bash
# "cmake --install" puts the program and its lower-case command, its desktop entry, its
# metainfo, its icon in every hicolor size, its manual page and its copyright where desktops
# and Debian look for them.
set -euo pipefail
build=$1
icons=$(cd "$(dirname "$0")/../../ui/icons" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
expect() { [ -e "$prefix/$1" ] || { echo "missing $1"; exit 1; }; }
expect bin/Quenlor
[ "$(readlink "$prefix/bin/quenlor")" = Quenlor ] || { echo "bin/quenlor is no link to Quenlor"; exit 1; }
expect share/man/man1/quenlor.1.gz
gzip -t "$prefix/share/man/man1/quenlor.1.gz"
expect share/doc/quenlor/copyright
expect share/applications/org.quenlor.Quenlor.desktop
expect share/metainfo/org.quenlor.Quenlor.metainfo.xml
# Every size that scripts/make_icons.py draws.
for drawn in "$icons"/quenlor-*.png; do
  size=${drawn##*-}
  size=${size%.png}
  expect "share/icons/hicolor/${size}x${size}/apps/org.quenlor.Quenlor.png"
done
grep -q '^Categories=Utility;Calculator;$' "$prefix/share/applications/org.quenlor.Quenlor.desktop"
grep -q '^Icon=org.quenlor.Quenlor$' "$prefix/share/applications/org.quenlor.Quenlor.desktop"
grep -q '^Exec=Quenlor$' "$prefix/share/applications/org.quenlor.Quenlor.desktop"
echo "installed: $(cd "$prefix" && find . -type f | wc -l) files"
