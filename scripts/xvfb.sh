# A virtual X server, with openbox as its window manager unless --no-window-manager is given,
# for the smoke test, the screenshot and the start-up measurement. The server picks a free
# display itself and names it (-displayfd), so that servers started side by side never race for
# one. Sets DISPLAY; stop_virtual_display ends both. Each waits XVFB_START_SECONDS (10) at most:
# a server or window manager that is not up by then fails the start, saying why. Also the waits
# of the scripts that use it: retry_for and end_process, each with its limit.
start_virtual_display() {
  local limit=${XVFB_START_SECONDS:-10}
  local steps=$((limit * 20)) i display=""
  XVFB_DIR=$(mktemp -d)
  : >"$XVFB_DIR/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$XVFB_DIR/display" >"$XVFB_DIR/log" 2>&1 &
  XVFB_PID=$!
  # The number comes with its line end once the server takes connections.
  for ((i = 0; i < steps; i++)); do
    if IFS= read -r display <"$XVFB_DIR/display" && [[ $display =~ ^[0-9]+$ ]]; then break; fi
    display=""
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$display" ]; then
    if kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "xvfb.sh: Xvfb named no display within $limit s" >&2
    else
      echo "xvfb.sh: Xvfb ended before it named a display" >&2
    fi
    sed 's/^/  Xvfb: /' "$XVFB_DIR/log" | tail -n 20 >&2
    stop_virtual_display
    return 1
  fi
  export DISPLAY=":$display"
  [ "${1:-}" = "--no-window-manager" ] && return 0

  command -v wmctrl >/dev/null || { echo "xvfb.sh: wmctrl is needed to see openbox come up" >&2; stop_virtual_display; return 1; }
  openbox >"$XVFB_DIR/openbox.log" 2>&1 &
  WM_PID=$!
  for ((i = 0; i < steps; i++)); do
    wmctrl -m >/dev/null 2>&1 && return 0
    kill -0 "$WM_PID" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$WM_PID" 2>/dev/null; then
    echo "xvfb.sh: openbox did not take over display $DISPLAY within $limit s" >&2
  else
    echo "xvfb.sh: openbox ended before it took over display $DISPLAY" >&2
  fi
  sed 's/^/  openbox: /' "$XVFB_DIR/openbox.log" | tail -n 20 >&2
  stop_virtual_display
  return 1
}

# Runs a check every 50 ms until it passes, for SECONDS at most; fails if it never passed.
# Usage: retry_for SECONDS COMMAND [ARGS...]
retry_for() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 20; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Ends one of this shell's processes: TERM, then KILL if it is still there after 5 s.
end_process() {
  local pid=$1 i
  kill "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

stop_virtual_display() {
  [ -n "${WM_PID:-}" ] && end_process "$WM_PID"
  [ -n "${XVFB_PID:-}" ] && end_process "$XVFB_PID"
  [ -n "${XVFB_DIR:-}" ] && rm -rf "$XVFB_DIR"
  WM_PID=""
  XVFB_PID=""
  XVFB_DIR=""
}
