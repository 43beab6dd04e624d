#!/usr/bin/env bash
# The window's pixels on a real X server at the scales 1, 1.25, 1.5, 1.75 and 2, set as a user
# sets them (Xft.dpi 96 to 192): runs the test program once at each. openbox keeps a client
# connected, without which the server would reset and forget the setting.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb openbox wmctrl xrdb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
source "$here/scripts/xvfb.sh"
trap stop_virtual_display EXIT
start_virtual_display
status=0
for dpi in 96 120 144 168 192; do
  printf 'Xft.dpi: %s\n' "$dpi" | xrdb -nocpp -merge
  echo "Xft.dpi $dpi:"
  QT_QPA_PLATFORM=xcb QUENLOR_EXPECTED_DPI=$dpi timeout --kill-after=5 60 "$program" || status=1
done
exit "$status"
