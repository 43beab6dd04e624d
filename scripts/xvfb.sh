# A virtual X server on a free display, with openbox as its window manager, for the smoke test
# and the start-up measurement. Sets DISPLAY; stop_virtual_display ends both.
start_virtual_display() {
  local n
  for n in $(seq 91 190); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then break; fi
  done
  Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":${n}"
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${n}" ] && break
    sleep 0.05
  done
  if [ "${1:-}" != "--no-window-manager" ]; then
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    sleep 0.3
  fi
}

stop_virtual_display() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  WM_PID=""
  XVFB_PID=""
}
