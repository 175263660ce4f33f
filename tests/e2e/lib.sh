# Shared helpers of the end-to-end tests: a private X server, the real
# program started in a fixture directory, keys and clicks through xdotool,
# screenshots, and waiting on files instead of fixed sleeps.
#
# A test script is run as: bash test_x.sh <path to duzuva> <source dir>
set -euo pipefail

DUZUVA_BIN=$(readlink -f "$1")
SOURCE_DIR=$(readlink -f "$2")
WORK=$(mktemp -d /tmp/duzuva-e2e.XXXXXX)
SHOTS=${DUZUVA_E2E_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
XVFB_PID=""
APP_PID=""
WID=""

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "--- $*"; }

cleanup() {
  local rc=$?
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then kill "$APP_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  if [ $rc -ne 0 ]; then
    echo "work directory kept: $WORK" >&2
    [ -f "$WORK/app.out" ] && { echo "program output:" >&2; cat "$WORK/app.out" >&2; }
  else
    rm -rf "$WORK"
  fi
}
trap cleanup EXIT

# Polls a command until it succeeds or the time (in tenths of a second) runs out.
wait_for() {
  local tenths=$1; shift
  local i
  for ((i = 0; i < tenths; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Starts a private X server on a display number it picks itself, so runs
# side by side never share one.
start_x() {
  Xvfb -displayfd 3 -screen 0 "${1:-800x600x24}" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    if [ -s "$WORK/display" ]; then
      export DISPLAY=":$(head -n 1 "$WORK/display")"
      wait_for 50 xdpyinfo && return 0
      break
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$WORK/xvfb.log" >&2
  fail "no X server could be started"
}

# Copies the demo game into a fresh fixture directory and makes it current.
demo_fixture() {
  FIXTURE="$WORK/demo"
  "$SOURCE_DIR/scripts/demo-dir" "$FIXTURE" >/dev/null
  cd "$FIXTURE"
}

# Starts the program with the given arguments in the current directory and
# waits for its window. Every run chooses its interface scale explicitly:
# 1 unless the test asks for another with "start_app --scale N [args...]"
# (or sets E2E_SCALE); the scale reaches the program through DUZUVA_SCALE,
# which overrides the preferences file's "Scale" for that run only.
# "--scale file" leaves the choice to the preferences file.
start_app() {
  APP_SCALE=${E2E_SCALE:-1}
  if [ "${1:-}" = "--scale" ]; then APP_SCALE=$2; shift 2; fi
  if [ "$APP_SCALE" = file ]; then
    env -u DUZUVA_SCALE "$DUZUVA_BIN" "$@" </dev/null >"$WORK/app.out" 2>&1 &
  else
    DUZUVA_SCALE=$APP_SCALE "$DUZUVA_BIN" "$@" </dev/null >"$WORK/app.out" 2>&1 &
  fi
  APP_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    WID=$(xdotool search --class Allegro 2>/dev/null | tail -n 1 || true)
    [ -n "$WID" ] && break
    kill -0 "$APP_PID" 2>/dev/null || fail "program ended before its window opened"
    sleep 0.1
  done
  [ -n "$WID" ] || fail "no window appeared"
  wait_for 50 xdotool getwindowgeometry "$WID" || fail "window has no geometry"
  sleep 0.5
}

focus() { xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"; }

# key <xdotool key names...>
key() {
  focus
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.15
  done
}

type_text() { focus; xdotool type --delay 60 "$1"; sleep 0.15; }

# click <x> <y> [button]: press, hold, release, so the dialog manager sees it.
click() {
  focus
  xdotool mousemove --window "$WID" "$1" "$2"
  sleep 0.1
  xdotool mousedown "${3:-1}"
  sleep 0.08
  xdotool mouseup "${3:-1}"
  sleep 0.2
}

# double_click <x> <y> [button]
double_click() {
  focus
  xdotool mousemove --window "$WID" "$1" "$2"
  sleep 0.1
  xdotool mousedown "${3:-1}"; sleep 0.08; xdotool mouseup "${3:-1}"
  sleep 0.05
  xdotool mousedown "${3:-1}"; sleep 0.08; xdotool mouseup "${3:-1}"
  sleep 0.3
}

move_mouse() { focus; xdotool mousemove --window "$WID" "$1" "$2"; sleep 0.3; }

# shot <name>: a PNG of the program's window under $SHOTS.
shot() {
  sleep 0.3
  import -window "$WID" "$SHOTS/$1.png"
  echo "$SHOTS/$1.png"
}

# pixel <png> <x> <y>: the colour of one pixel as "r,g,b" (0..255).
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

app_running() { kill -0 "$APP_PID" 2>/dev/null; }

# Waits until the program has ended (seconds) and checks its exit status.
wait_exit() {
  local i
  for ((i = 0; i < ${1:-10} * 10; i++)); do
    if ! app_running; then
      local status=0
      wait "$APP_PID" || status=$?
      APP_PID=""
      [ "$status" -eq 0 ] || fail "exit status $status"
      return 0
    fi
    sleep 0.1
  done
  fail "program did not end"
}
