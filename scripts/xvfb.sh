# A virtual X server, with openbox as its window manager unless --no-window-manager is given,
# for the smoke test, the screenshot and the start-up measurement; its screen is 1280 x 1024 x 24
# unless XVFB_SCREEN says otherwise. The server picks a free display itself and names it
# (-displayfd), so that servers started side by side never race for one. Sets DISPLAY; stop_virtual_display ends both. Each waits XVFB_START_SECONDS (10) at most:
# a server or window manager that is not up by then fails the start, saying why. Also the waits
# of the scripts that use it: retry_for and end_process, each with its limit.
start_virtual_display() {
  local limit=${XVFB_START_SECONDS:-10} display=""
  XVFB_DIR=$(mktemp -d)
  : >"$XVFB_DIR/display"
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$XVFB_DIR/display" >"$XVFB_DIR/Xvfb.log" 2>&1 &
  XVFB_PID=$!
  await_start Xvfb "$XVFB_PID" "$limit" "name a display" named_display || return 1
  export DISPLAY=":$display"
  [ "${1:-}" = "--no-window-manager" ] && return 0

  if ! command -v wmctrl >/dev/null; then
    echo "xvfb.sh: wmctrl is needed to see openbox come up" >&2
    stop_virtual_display
    return 1
  fi
  openbox >"$XVFB_DIR/openbox.log" 2>&1 &
  WM_PID=$!
  await_start openbox "$WM_PID" "$limit" "take over display $DISPLAY" wmctrl -m
}

# Xvfb writes the display's number, with its line end, once it takes connections; read into
# the caller's display.
named_display() { IFS= read -r display <"$XVFB_DIR/display" && [[ $display =~ ^[0-9]+$ ]]; }

# Waits until the check passes, while the process NAME runs, for SECONDS at most. Where it does
# not, says whether the process ended or kept on without getting there, shows the end of its log
# and stops the display. Usage: await_start NAME PID SECONDS GOAL CHECK [ARGS...]
await_start() {
  local name=$1 pid=$2 seconds=$3 goal=$4
  shift 4
  retry_for "$seconds" ready_or_ended "$pid" "$@" && "$@" >/dev/null 2>&1 && return 0
  if kill -0 "$pid" 2>/dev/null; then
    echo "xvfb.sh: $name did not $goal within $seconds s" >&2
  else
    echo "xvfb.sh: $name ended before it could $goal" >&2
  fi
  sed "s/^/  $name: /" "$XVFB_DIR/$name.log" | tail -n 20 >&2
  stop_virtual_display
  return 1
}
ready_or_ended() {
  local pid=$1
  shift
  "$@" >/dev/null 2>&1 || ! kill -0 "$pid" 2>/dev/null
}

# Runs a check every poll_interval seconds until it passes, for SECONDS at most; fails if it
# never passed. Usage: retry_for SECONDS COMMAND [ARGS...]
poll_interval=0.05
retry_for() {
  local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
  shift
  until "$@"; do
    ((${EPOCHREALTIME//[!0-9]/} < deadline)) || return 1
    sleep "$poll_interval"
  done
}

# Ends one of this shell's processes: TERM, then KILL if it is still there after 5 s.
end_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  retry_for 5 ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
ended() { ! kill -0 "$1" 2>/dev/null; }

stop_virtual_display() {
  [ -n "${WM_PID:-}" ] && end_process "$WM_PID"
  [ -n "${XVFB_PID:-}" ] && end_process "$XVFB_PID"
  [ -n "${XVFB_DIR:-}" ] && rm -rf "$XVFB_DIR"
  WM_PID=""
  XVFB_PID=""
  XVFB_DIR=""
}
