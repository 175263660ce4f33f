# The driver pack as a user meets it: -listfull lists it beside the demo, a
# pack game opens on ROM files whose CRC32s are right without a word and
# shows its decoded sprites, and the same game with one changed file names
# that file once and opens all the same.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
roms() { python3 "$SOURCE_DIR/tests/e2e/pack_roms.py" "$@"; }

"$DUZUVA_BIN" -listfull >"$WORK/list.txt" </dev/null
pack=$(ls "$SOURCE_DIR/drivers" | grep -c '\.ini$')
rows=$(grep -c '^ DRIVERS ' "$WORK/list.txt")
[ "$rows" -eq $((pack + 1)) ] || fail "-listfull lists $rows games, not the $pack of the pack and the demo"
grep -q '^ DRIVERS   demo        "Duzuva Demo"$' "$WORK/list.txt" || fail "the demo is not listed"
grep -q '^ DRIVERS   rallyx      "Rally X (32k Ver.?)"$' "$WORK/list.txt" || fail "rallyx is not listed"
note "-listfull lists the pack and the demo"

# Waits until the bank counter shows $1 and takes the shot $2.
wait_counter() {
  local i
  for i in $(seq 1 50); do
    shot "$2" >/dev/null
    check text "$SHOTS/$2.png" 265 129 "$1" >/dev/null && return 0
    sleep 0.2
  done
  return 1
}

# start_app, tried again when the program could not set its screen mode (it
# happens now and then on a loaded machine when a run follows another).
start_game() {
  local attempt i
  for attempt in 1 2 3; do
    DUZUVA_SCALE=1 "$DUZUVA_BIN" "$@" </dev/null >"$WORK/app.out" 2>&1 &
    APP_PID=$!
    WID=""
    for ((i = 0; i < 100; i++)); do
      WID=$(xdotool search --class Allegro 2>/dev/null | tail -n 1 || true)
      [ -n "$WID" ] && break
      kill -0 "$APP_PID" 2>/dev/null || break
      sleep 0.1
    done
    if [ -n "$WID" ]; then
      wait_for 50 xdotool getwindowgeometry "$WID" || fail "window has no geometry"
      sleep 0.5
      return 0
    fi
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
    grep -q '^Unable to select graphics mode$' "$WORK/app.out" || break
    note "no screen mode on attempt $attempt, trying again"
  done
  fail "the program did not open its window"
}

leave() {
  key alt+f
  key x
  key x
  wait_exit 10
}

roms make drivers/rallyx.ini rallyx
start_game rallyx
wait_counter "01/03" right-set || fail "rallyx did not open with the right ROM set"
check bank "$SHOTS/right-set.png" drivers/rallyx.ini rallyx 0 0 || fail "bank 1 of rallyx is not its decoded ROM"
key bracketright
wait_counter "02/03" right-set-bank2 || fail "] did not switch to bank 2"
check bank "$SHOTS/right-set-bank2.png" drivers/rallyx.ini rallyx 1 0 || fail "bank 2 of rallyx is not its decoded ROM"
leave
note "the right ROM set opens without a word and shows its sprites"

roms make drivers/rallyx.ini rallyx rx1-6.8m
start_game rallyx
for i in $(seq 1 50); do
  shot notice >/dev/null
  roms line "$SHOTS/notice.png" "This ROM file fails the CRC check:" >/dev/null && break
  sleep 0.2
done
roms line "$SHOTS/notice.png" "This ROM file fails the CRC check:" || fail "no CRC notice for a changed ROM"
roms line "$SHOTS/notice.png" "rx1-6.8m" || fail "the notice does not name the changed file"
key Return
wait_counter "01/03" after-notice || fail "the game did not open after the notice"
check bank "$SHOTS/after-notice.png" drivers/rallyx.ini rallyx 0 0 || fail "bank 1 after the notice is not the ROM as it is"
leave
note "a changed ROM is named once and the game still opens"
echo PASS
