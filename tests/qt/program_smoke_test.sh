#!/usr/bin/env bash
# The real program under a virtual X server: its window appears with the caption "Quenlor",
# typed keys reach it (Backspace empties field 1 and raises the error box, Return dismisses
# it), the focus is back in field 1 afterwards (typing 1 and Backspace raises the box again),
# a middle click pastes nothing into a box while Shift+Insert pastes, and the program ends with
# exit code 0 when its window is closed, or destroyed by another client. Once with openbox, once
# without a window manager, where nothing but the program itself activates its windows.
# Usage: program_smoke_test.sh PROGRAM DESCRIPTION_JSON
set -euo pipefail
program=$1
description=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb openbox xdotool wmctrl xclip; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
source "$here/scripts/xvfb.sh"

# The window's size and field 2's place, from the window's description as the build writes it.
read -r client field2_left field2_top field2_width field2_height < <(python3 -c '
import json, sys
window = json.load(open(sys.argv[1], encoding="utf-8"))
box = next(control for control in window["controls"] if control["name"] == "Edit2")
print("%dx%d" % (window["width"], window["height"]), box["left"], box["top"], box["width"], box["height"])
' "$description")
[[ $client =~ ^[0-9]+x[0-9]+$ && -n ${field2_height:-} ]] ||
  { echo "cannot read the window's size and field 2's place from $description"; exit 1; }
field2_centre="$((field2_left + field2_width / 2)) $((field2_top + field2_height / 2))"
pid=""
selection_owners=()
stop_selection_owners() {
  [ ${#selection_owners[@]} -eq 0 ] || kill "${selection_owners[@]}" 2>/dev/null || true
  selection_owners=()
}
cleanup() {
  [ -n "$pid" ] && end_process "$pid"
  stop_selection_owners
  stop_virtual_display
}
trap cleanup EXIT
visible() { xdotool search --onlyvisible --name '^Quenlor$' 2>/dev/null | wc -l; }
visible_is() { [ "$(visible)" -eq "$1" ]; }
wait_for_windows() {
  retry_for 10 visible_is "$1" && return 0
  echo "expected $1 window(s) named Quenlor within 10 s, saw $(visible)"
  return 1
}
selection_holds() { [ "$(timeout 2 xclip -o -selection "$1" 2>/dev/null)" = "$2" ]; }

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

# Ends the program's run and checks its exit code.
expect_exit_code() {
  local status
  if ! retry_for 5 ended "$pid"; then
    echo "the program is still running 5 s after its window went"
    return 1
  fi
  set +e
  wait "$pid"
  status=$?
  set -e
  pid=""
  echo "program ended with exit code $status"
  [ "$status" -eq "$1" ]
}

# Makes this test the owner of an X selection holding TEXT, and waits until it does.
own_selection() {
  local selection=$1 text=$2
  printf '%s' "$text" | xclip -quiet -selection "$selection" >/dev/null 2>&1 &
  selection_owners+=($!)
  retry_for 10 selection_holds "$selection" "$text" ||
    { echo "the $selection selection holds no $text after 10 s"; exit 1; }
}
selection_is_not() { ! selection_holds "$1" "$2" && timeout 2 xclip -o -selection "$1" >/dev/null 2>&1; }

# The X selections hold "x", which no amount box may take: a click and then a middle click on
# field 2's centre change nothing. Its text, copied out by keys (End, Shift+Home, Ctrl+Insert),
# must be the old one: had the middle click pasted, the error
# box would have taken those keys instead. The same x pasted with Shift+Insert over the
# selected text does reach the box and fails there, which shows that the click was refused.
middle_click_pastes_nothing() {
  local selection copied
  for selection in primary clipboard; do own_selection "$selection" x; done
  xdotool mousemove --window "$window" $field2_centre click 1 click 2
  xdotool key End shift+Home ctrl+Insert
  retry_for 10 selection_is_not clipboard x ||
    { echo "field 2's text did not reach the clipboard within 10 s"; exit 1; }
  copied=$(timeout 2 xclip -o -selection clipboard)
  [ "$copied" = "0.00" ] || { echo "a middle click pasted into field 2, which holds '$copied'"; exit 1; }
  [ "$(visible)" -eq 1 ] || { echo "a middle click raised an error box"; exit 1; }
  echo "a middle click pasted nothing"
  stop_selection_owners
  own_selection clipboard x
  xdotool key shift+Insert
  wait_for_windows 2
  echo "Shift+Insert pasted the same text: the error box is up"
  xdotool key Return
  wait_for_windows 1
  stop_selection_owners
}

start_virtual_display --no-window-manager
# Qt would take these for a caption and a size of its own if it were handed them.
exercise -qwindowtitle Other -geometry 50x50+0+0
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$size" = "$client" ] || { echo "window size $size, not $client: the command line reached the toolkit"; exit 1; }
middle_click_pastes_nothing
# Another client destroys the window: the program must not run on without it.
xdotool windowclose "$window"
expect_exit_code 0
stop_virtual_display

start_virtual_display
exercise
middle_click_pastes_nothing
wmctrl -i -c "$window"
expect_exit_code 0
