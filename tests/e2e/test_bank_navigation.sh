# Getting around a bank of 131072 sprites as a user does, at window scales
# 1 and 3: End and Ctrl+G reach the last sprite, Go to with a ROM file and
# offset, the wheel and a drag of the scroll bar move the view, the status
# panel tells the ROM file and offset of the sprite under the pointer, and
# Escape in the driver list after Change Game keeps the game open.
source "$(dirname "$0")/lib.sh"
start_x 1280x1024x24
FIXTURE="$WORK/big"
mkdir -p "$FIXTURE/drivers" "$FIXTURE/big"
cd "$FIXTURE"
# 131072 sprites of 8x8, one plane, eight bytes each: 1 MiB in big.c1.
cat >drivers/big.ini <<'EOF'
[General]
Description = Big Bank
[Layout]
GfxDecodes = 1
[Decode1]
width = 8
height = 8
total = 131072
planes = 1
start = 0
charincrement = 64
planeoffsets = 0
xoffsets = 0 1 2 3 4 5 6 7
yoffsets = 0 8 16 24 32 40 48 56
[GraphicsRoms]
Rom1 = 0 1048576 big.c1
EOF
python3 -c "
import sys
sys.stdout.buffer.write(bytes((i * 7 + (i >> 8)) & 0xFF for i in range(1 << 20)))" >big/big.c1

check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
# The shot at logical size (one pixel per block) for the checks.
logical() {
  if [ "$S" = 1 ]; then echo "$1"; return; fi
  local out="${1%.png}-logical.png" size
  size=$(identify -format '%w %h' "$1")
  convert "$1" -sample "$((${size% *} / S))x$((${size#* } / S))!" "$out"
  echo "$out"
}
_panel_shows() {
  import -window "$WID" "$SHOTS/$1.png" && check text "$(logical "$SHOTS/$1.png")" 292 175 "$2"
}
# panel <name> <text>: the sprite number right of the bank view shows the
# text (five digits do not fit there; the place box above the swatches
# shows them).
panel() { wait_until 10 _panel_shows "$1" "$2"; }
_found() {
  import -window "$WID" "$SHOTS/$1.png" &&
    python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$(logical "$SHOTS/$1.png")" "$2" 160 20 320 50
}
_found_anywhere() {
  import -window "$WID" "$SHOTS/$1.png" && python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$(logical "$SHOTS/$1.png")" "$2"
}
# place <name> <text>: the ROM place above the swatches shows the text.
place() { wait_until 10 _found "$1" "$2"; }
at() { echo $(($1 * S)) $(($2 * S)); }
hover() { move_mouse $(at "$1" "$2"); }
go_to() {
  key ctrl+g
  sleep 0.3
  # The field keeps the last text: clear it.
  local i
  for i in $(seq 1 20); do xdotool key BackSpace; done
  type_text "$1"
  key Return
}

# The last cell of the last page: column 31 of row 11, at (250, 230).
LAST_X=253 LAST_Y=233

run_at_scale() {
  S=$1
  note "scale $S"
  start_app --scale "$S" big
  panel "start-$S" "0x???" || fail "scale $S: the game did not load"

  # End brings the last page: the last cell is the last sprite.
  hover 130 60
  key End
  hover $LAST_X $LAST_Y
  place "end-$S" "sprite 0x1ffff" || fail "scale $S: End did not show the last sprite"
  place "end-place-$S" "big.c1" || fail "scale $S: no ROM file for the last sprite"
  place "end-offset-$S" "at 0xFFFF8" || fail "scale $S: the offset of the last sprite"
  key Home
  hover 130 60
  panel "home-$S" "0x???" || fail "scale $S: Home"

  # Ctrl+G with the number of the last sprite selects it.
  go_to 0x1FFFF
  hover 130 60
  place "goto-$S" "sprite 0x1ffff" || fail "scale $S: Go to 0x1FFFF did not select the last sprite"
  place "goto-place-$S" "at 0xFFFF8" || fail "scale $S: the selected sprite's offset"
  # and a ROM file with an offset: byte 0x800 is sprite 0x100.
  go_to "big.c1 0x800"
  hover 130 60
  panel "goto-file-$S" " 0x100 " || fail "scale $S: Go to big.c1 0x800"

  # The wheel over the bank view: two rows on from the top.
  key Home
  hover 20 150
  focus
  xdotool click 5
  sleep 0.2
  xdotool click 5
  hover 4 144
  place "wheel-$S" "sprite 0x040" || fail "scale $S: two wheel clicks did not move two rows"

  # A drag of the thumb from the top of the bar to its bottom: the last page.
  key Home
  focus
  xdotool mousemove --window "$WID" $(at 262 157)
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  local y
  for y in 170 190 210 230 239; do
    xdotool mousemove --window "$WID" $(at 262 $y)
    sleep 0.1
  done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
  hover $LAST_X $LAST_Y
  place "drag-$S" "sprite 0x1ffff" || fail "scale $S: dragging the thumb to the bottom did not show the last page"
  shot "drag-end-$S" >/dev/null

  # Change Game, then Escape in the driver list: the game is still open,
  # the view where it was.
  key alt+f c
  wait_until 10 _found_anywhere "question-$S" "You can't undo this!" || fail "scale $S: Change Game did not ask"
  key Return
  wait_until 10 _found_anywhere "list-$S" "Select a Driver..." || fail "scale $S: the driver list did not open"
  key Escape
  wait_until 10 _found_anywhere "kept-$S" "Big Bank" || fail "scale $S: Escape in the driver list lost the game"
  hover $LAST_X $LAST_Y
  place "kept-view-$S" "sprite 0x1ffff" || fail "scale $S: the view did not stay on the last page"

  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

run_at_scale 1
run_at_scale 3
echo "bank navigation: ok"
