#!/usr/bin/env bash
# The real program under a virtual X server: its window appears with the caption "Quenlor",
# typed keys reach it (Backspace empties field 1 and raises the error box, Return dismisses
# it), the focus is back in field 1 afterwards (typing 1 and Backspace raises the box again),
# and closing the window ends the program with exit code 0. Once with openbox, once without a
# window manager, where nothing but the program itself activates its windows.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb openbox xdotool wmctrl; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
source "$here/scripts/xvfb.sh"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  stop_virtual_display
}
trap cleanup EXIT
visible() { xdotool search --onlyvisible --name '^Quenlor$' 2>/dev/null | wc -l; }
wait_for_windows() {
  local i
  for i in $(seq 1 200); do
    [ "$(visible)" -eq "$1" ] && return 0
    sleep 0.05
  done
  echo "expected $1 window(s) named Quenlor, saw $(visible)"
  return 1
}

# Starts the program and works its window by keys; leaves its process id in pid. Arguments
# go on the program's command line, which it must ignore.
exercise() {
  unset QT_QPA_PLATFORM
  "$program" "$@" &
  pid=$!
  wait_for_windows 1
  window=$(xdotool search --onlyvisible --name '^Quenlor$' | head -n 1)
  [ "$(xdotool getwindowname "$window")" = "Quenlor" ] || { echo "wrong caption"; exit 1; }
  echo "window $window appeared"

  # Field 1 starts with its whole text selected: one Backspace empties it, and the conversion
  # error of the empty text is reported in a box titled after the program file.
  xdotool key BackSpace
  wait_for_windows 2
  echo "typed key arrived: the error box is up"
  xdotool key Return
  wait_for_windows 1
  echo "the error box is gone"
  xdotool type --delay 30 1
  xdotool key BackSpace
  wait_for_windows 2
  echo "the focus came back to field 1: its edit raised the box again"
  xdotool key Return
  wait_for_windows 1
}

start_virtual_display --no-window-manager
# Qt would take these for a caption and a size of its own if it were handed them.
exercise -qwindowtitle Other -geometry 50x50+0+0
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$size" = "659x346" ] || { echo "window size $size: the command line reached the toolkit"; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
stop_virtual_display

start_virtual_display
exercise
wmctrl -i -c "$window"
for i in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
set +e
wait "$pid"
status=$?
set -e
pid=""
echo "program ended with exit code $status"
[ "$status" -eq 0 ]
