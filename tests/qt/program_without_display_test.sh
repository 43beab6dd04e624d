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

# A display that is sure to be dead while the check runs: its lock file is this test's, which
# keeps any X server from starting there, and taken first, no server listens there either.
lock=""
trap '[ -n "$lock" ] && rm -f "$lock"' EXIT
listening() { [ -e "/tmp/.X11-unix/X$1" ] || grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix; }
dead_display() {
  local number
  for number in $(seq 200 999); do
    # An X server writes its process id in ten columns; it leaves a display alone whose lock
    # names a running process.
    (set -o noclobber; printf '%10d\n' $$ >"/tmp/.X$number-lock") 2>/dev/null || continue
    lock=/tmp/.X$number-lock
    if listening "$number"; then
      rm -f "$lock"
      lock=""
      continue
    fi
    display=":$number"
    return 0
  done
  return 1
}
dead_display || { echo "no display number between 200 and 999 is free"; exit 1; }

check env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program"
check env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program"
