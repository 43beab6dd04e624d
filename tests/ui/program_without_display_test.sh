#!/usr/bin/env bash
# Without a display the program says so in one line and exits non-zero, instead of a toolkit
# abort: with no DISPLAY at all, and with a DISPLAY that nothing answers. Within 20 s each: a
# program still waiting for a display then fails the test.
set -uo pipefail
program=$1
check() {
  local stderr status
  stderr=$(timeout --kill-after=5 20 "$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "still running after 20 s: $*"
    exit 1
  fi
  echo "exit $status: $stderr"
  [ "$status" -eq 2 ] || { echo "expected exit code 2"; exit 1; }
  [ "$(printf '%s\n' "$stderr" | wc -l)" -eq 1 ] || { echo "expected one line"; exit 1; }
  case "$stderr" in *display*) ;; *) echo "the line does not name the display"; exit 1 ;; esac
}
check env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program"
check env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:189 "$program"
