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
# A run in a directory without drivers/ works in the user's home of the
# program: tests never reach the real one.
export HOME="$WORK/home"
unset XDG_DATA_HOME
XVFB_PID=""
APP_PID=""
WID=""

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "--- $*"; }

cleanup() {
  local rc=$?
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
    # The library's signal handler can hang once the X server is gone.
    kill "$APP_PID" 2>/dev/null || true
    wait_until 2 _app_gone || kill -9 "$APP_PID" 2>/dev/null || true
  fi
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

# wait_until <seconds> <command...>: runs the command every 0.1 s until it
# succeeds; returns 1 when the time runs out (by the clock, so a slow
# command does not stretch the limit). Use it with `|| fail "what"`.
wait_until() {
  local limit=$1; shift
  local deadline=$(( $(date +%s%N) + limit * 1000000000 ))
  while :; do
    if "$@" >/dev/null 2>&1; then return 0; fi
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# wait_screen <seconds> <name> <check> <args...>: takes the screenshot
# <name> until `screen_check.py <check> <shot> <args...>` passes, e.g.
#   wait_screen 5 bank1 text 265 129 "02/03" || fail "no switch to bank 2"
# The last shot stays under $SHOTS for a person to look at.
wait_screen() {
  local limit=$1 name=$2 kind=$3; shift 3
  wait_until "$limit" _screen_matches "$name" "$kind" "$@"
}
_screen_matches() {
  local name=$1 kind=$2; shift 2
  import -window "$WID" "$SHOTS/$name.png" &&
    python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$kind" "$SHOTS/$name.png" "$@"
}

# wait_pixel <seconds> <name> <x> <y> <regex>: screenshots until the pixel's
# "r,g,b" matches the regular expression.
wait_pixel() {
  local limit=$1 name=$2 x=$3 y=$4 want=$5
  wait_until "$limit" _pixel_matches "$name" "$x" "$y" "$want"
}
_pixel_matches() {
  import -window "$WID" "$SHOTS/$1.png" && [[ "$(pixel "$SHOTS/$1.png" "$2" "$3")" =~ $4 ]]
}

# wait_file <seconds> <path>: until the file exists and is not empty.
wait_file() { wait_until "$1" test -s "$2"; }

# wait_found <seconds> <name> <text> [x0 y0 x1 y1]: takes the screenshot
# <name> until the text shows anywhere in the region (the whole window by
# default), drawn in the interface font as alerts and labels show it.
wait_found() {
  local limit=$1; shift
  wait_until "$limit" _text_found "$@"
}
_text_found() {
  local name=$1; shift
  import -window "$WID" "$SHOTS/$name.png" &&
    python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$SHOTS/$name.png" "$@"
}

# settle <name> <tenths> <command...>: polls until the command passes on a
# fresh screenshot <name>, with the pointer parked off every widget; the last
# try runs the command once more with its output shown. The pointer moves on
# each poll: while a drag is still being tracked it is held inside the edit
# grid, and only a motion after the program saw the release takes it out.
settle() {
  local name=$1 tenths=$2; shift 2
  local i
  for ((i = 0; i < tenths; i++)); do
    xdotool mousemove --window "$WID" $((150 + i % 2)) 30
    shot "$name" >/dev/null
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  "$@"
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

# A fixture directory holding one game of the driver pack with synthetic
# ROM files of the right sizes and CRC32s, made current: pack_fixture sf2
pack_fixture() {
  FIXTURE="$WORK/pack"
  mkdir -p "$FIXTURE/drivers"
  cd "$FIXTURE"
  cp "$SOURCE_DIR/drivers/$1.ini" drivers/
  python3 "$SOURCE_DIR/tests/e2e/pack_roms.py" make "drivers/$1.ini" "$1"
}

# The kit's grey face (48,48,48 in VGA levels) as the screenshots show it.
KIT_FACE='^19[2-6],19[2-6],19[2-6]$'

# Starts the program with the given arguments in the current directory and
# waits until its window is mapped and the main screen's menu bar is drawn.
# A window of an earlier run that the X server has not destroyed yet is
# never taken for the new one. Every run chooses its interface scale
# explicitly: 1 unless the test asks for another with
# "start_app --scale N [args...]" (or sets E2E_SCALE); the scale reaches the
# program through DUZUVA_SCALE, which overrides the preferences file's
# "Scale" for that run only. "--scale file" leaves the choice to the
# preferences file.
start_app() {
  local attempt
  APP_SCALE=${E2E_SCALE:-1}
  if [ "${1:-}" = "--scale" ]; then APP_SCALE=$2; shift 2; fi
  # Every test has an X server of its own (start_x), so no two runs race for
  # one display. What is left is rare: on a heavily loaded machine the
  # library may still fail to open the display (XOpenDisplay fails, the
  # program reports "Unable to select graphics mode" and ends). Such a start
  # is tried again, at most twice, and the test's output says so, so that a
  # run where it happens often stands out. The output of every attempt stays
  # in app.out, since the one that failed may already have said what a test
  # looks for (and written its files).
  : >"$WORK/app.out"
  local from
  for attempt in 1 2 3; do
    from=$(stat -c %s "$WORK/app.out")
    _launch "$@" && break
    tail -c +$((from + 1)) "$WORK/app.out" | grep -q '^Unable to select graphics mode$' && [ "$attempt" -lt 3 ] ||
      fail "program ended before its window opened"
    note "RARE: the program could not open display $DISPLAY (attempt $attempt of 3); starting it again"
    sleep 0.5
  done
  wait_until 10 xdotool getwindowgeometry "$WID" || fail "window has no geometry"
  # The menu bar's face at (150, 4) of the unscaled screen, at whatever
  # scale the run has; a window not drawn yet is black.
  wait_until 20 _menu_bar_drawn || fail "the main screen was not drawn"
}

# Starts the program once; false when it ends before its window is mapped.
_launch() {
  local before
  before=$(xdotool search --class Allegro 2>/dev/null || true)
  if [ "$APP_SCALE" = file ]; then
    env -u DUZUVA_SCALE "$DUZUVA_BIN" "$@" </dev/null >>"$WORK/app.out" 2>&1 &
  else
    DUZUVA_SCALE=$APP_SCALE "$DUZUVA_BIN" "$@" </dev/null >>"$WORK/app.out" 2>&1 &
  fi
  APP_PID=$!
  WID=""
  local deadline=$(( $(date +%s%N) + 20 * 1000000000 )) w
  while [ -z "$WID" ]; do
    for w in $(xdotool search --onlyvisible --class Allegro 2>/dev/null || true); do
      grep -qx "$w" <<<"$before" || WID=$w
    done
    [ -n "$WID" ] && return 0
    if ! app_running; then
      wait "$APP_PID" 2>/dev/null || true
      APP_PID=""
      return 1
    fi
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "no window appeared"
    sleep 0.1
  done
}

_menu_bar_drawn() {
  import -window "$WID" "$SHOTS/started.png" || return 1
  local k
  for k in 1 2 3 4; do
    [[ "$(pixel "$SHOTS/started.png" $((150 * k)) $((4 * k)))" =~ $KIT_FACE ]] && return 0
  done
  return 1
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

# double_click <x> <y> [button]: two press-hold-release clicks 50 ms apart,
# sent as one xdotool command so nothing can come between them.
double_click() {
  focus
  local b=${3:-1}
  xdotool mousemove --window "$WID" "$1" "$2" sleep 0.1 \
    mousedown "$b" sleep 0.08 mouseup "$b" sleep 0.05 mousedown "$b" sleep 0.08 mouseup "$b"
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
_app_gone() { ! kill -0 "$APP_PID" 2>/dev/null; }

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

# The CPU time (user + system, in clock ticks) the program has used so far:
# the whole process, or with "main" only its main thread, which runs the
# dialog loops (the library's input and timer threads are the others).
cpu_ticks() {
  local file=/proc/$APP_PID/stat stat
  [ "${1:-}" = main ] && file=/proc/$APP_PID/task/$APP_PID/stat
  stat=$(cat "$file") || return 1
  stat=${stat##*) }  # past the command name, which may hold spaces
  set -- $stat
  echo $(( ${12} + ${13} ))
}

# idle_cpu_permille <seconds>: the share of one core the program uses while
# left alone for that long, in tenths of a percent (one clock tick over five
# seconds is 2), as "<main thread> <whole process>".
idle_cpu_permille() {
  local m0 m1 t0 t1 s0 s1 hz
  hz=$(getconf CLK_TCK)
  m0=$(cpu_ticks main); t0=$(cpu_ticks); s0=$(date +%s%N)
  sleep "$1"
  m1=$(cpu_ticks main); t1=$(cpu_ticks); s1=$(date +%s%N)
  local ns=$(( s1 - s0 ))
  echo "$(( (m1 - m0) * 1000 * 1000000000 / (hz * ns) )) $(( (t1 - t0) * 1000 * 1000000000 / (hz * ns) ))"
}

# permille_text <n>: "n/10.n%10 %".
permille_text() { echo "$(( $1 / 10 )).$(( $1 % 10 )) %"; }
