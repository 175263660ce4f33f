# Editing a sprite in the grid as a user does: a left-button paint drag, a
# right-button fill, a pick with the eyedropper that returns to the mode
# before it, Alt+X (a plain x does nothing), Alt+G, F12 with its counter,
# and Back into the bank view, which then shows exactly the new pixels.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
grid() { python3 "$SOURCE_DIR/tests/e2e/grid_check.py" "$@"; }
DRIVER=drivers/demo.ini
# Screen position of the middle of sprite pixel (c, r)'s block in the grid:
# 16 x 16 sprites get blocks of 5 pixels.
gx() { echo $((6 + 2 + 5 * $1 + 2)); }
gy() { echo $((19 + 2 + 5 * $1 + 2)); }
# The middle of palette entry e's swatch cell (entry = column * 4 + row).
sx() { echo $((115 + 2 + ($1 / 4) * 15 + 7)); }
sy() { echo $((55 + 2 + ($1 % 4) * 15 + 7)); }

# A 16 x 16 sprite of entry 0 with entry $2 in row $1, columns $3 to $4.
row_sprite() {
  python3 - "$@" <<'PY'
import sys
row, v, a, b = (int(t, 16) if i == 1 else int(t) for i, t in enumerate(sys.argv[1:5]))
for y in range(16):
    print("".join(("%x" % v) if y == row and a <= x <= b else "0" for x in range(16)))
PY
}

start_app demo
settle loaded 100 check text "$SHOTS/loaded.png" 265 129 "01/03" || fail "the demo did not load"
key bracketright
settle bank1 50 check text "$SHOTS/bank1.png" 265 129 "02/03" || fail "] did not reach the sprite bank"

# Paint: a left-button drag along row 8 from column 2 to 12 in colour 18.
focus
xdotool mousemove --window "$WID" "$(gx 2)" "$(gy 8)"
sleep 0.2
xdotool mousedown 1
# Long enough for a loaded machine's dialog loop to see the press.
sleep 0.3
for c in $(seq 2 12); do
  xdotool mousemove --window "$WID" "$(gx "$c")" "$(gy 8)"
  sleep 0.08
done
xdotool mouseup 1
row_sprite 8 1 2 12 >painted.txt
settle painted 50 grid grid "$SHOTS/painted.png" $DRIVER 1 0 painted.txt lines || fail "the drag did not paint row 8"
grid sprite "$SHOTS/painted.png" $DRIVER 1 0 painted.txt 96 20 || fail "the preview does not show the painted row"
note "a left drag paints every cell it crosses"

# Fill: the right colour from swatch 6, Flood Fill mode, a right click on the row.
click "$(sx 6)" "$(sy 6)" 3
key f
click "$(gx 5)" "$(gy 8)" 3
row_sprite 8 6 2 12 >filled.txt
settle filled 50 grid grid "$SHOTS/filled.png" $DRIVER 1 0 filled.txt lines || fail "the right click did not fill the row"
note "a right click fills with the right colour"

# Pick: left colour 9 from the swatches, then the eyedropper picks colour 0
# with the right button; Flood Fill comes back, so a left click fills the row.
click "$(sx 9)" "$(sy 9)" 1
key comma
settle dropper 1 true
click "$(gx 0)" "$(gy 0)" 3
settle picked 50 grid indicator "$SHOTS/picked.png" $DRIVER 1 0 9 0 || fail "the pick did not reach the colour indicator"
shot bucket-back >/dev/null
click "$(gx 7)" "$(gy 8)" 1
row_sprite 8 9 2 12 >refilled.txt
settle refilled 50 grid grid "$SHOTS/refilled.png" $DRIVER 1 0 refilled.txt lines \
  || fail "after the pick the grid is not back in Flood Fill mode"
note "the eyedropper picks and the previous mode comes back"

# Keys with the mouse over the grid (the grid has the input focus): a plain x
# leaves the sprite alone, Alt+X mirrors it.
move_mouse "$(gx 8)" "$(gy 14)"
key x
settle plain-x 1 true
grid grid "$SHOTS/plain-x.png" $DRIVER 1 0 refilled.txt lines || fail "a plain x changed the sprite"
move_mouse "$(gx 8)" "$(gy 14)"
key alt+x
row_sprite 8 9 3 13 >flipped.txt
settle flipped 50 grid grid "$SHOTS/flipped.png" $DRIVER 1 0 flipped.txt lines || fail "Alt+X did not flip"
move_mouse "$(gx 8)" "$(gy 14)"
key alt+g
settle nolines 50 grid grid "$SHOTS/nolines.png" $DRIVER 1 0 flipped.txt nolines || fail "Alt+G did not hide the lines"
note "Alt+X flips, x does not, Alt+G hides the grid lines"

# F12: one Life step. The row of eleven loses its ends and grows a row of
# nine newborn cells (colour 18) above and below.
key F12
python3 - <<'PY' >life.txt
for y in range(16):
    row = ""
    for x in range(16):
        row += "9" if y == 8 and 4 <= x <= 12 else "1" if y in (7, 9) and 4 <= x <= 12 else "0"
    print(row)
PY
settle life 50 grid grid "$SHOTS/life.png" $DRIVER 1 0 life.txt nolines || fail "F12 did not step Life"
check text "$SHOTS/life.png" 289 4 "0000001" || fail "the counter does not read 0000001"
note "F12 steps Life and shows 0000001"

# Back stores the sprite over sprite 5; the bank view shows exactly it and
# every other sprite as decoded (but for the neighbours 4, 6, 20, 21 and 22, whose
# edge pixels the selection frame covers).
click 90 150
click 69 115
settle stored 50 grid sprite "$SHOTS/stored.png" $DRIVER 1 0 life.txt 82 142 || fail "Back did not store the sprite"
for n in $(seq 0 31); do
  case $n in 4 | 5 | 6 | 20 | 21 | 22) continue ;; esac
  check sprite "$SHOTS/stored.png" $DRIVER demo 1 0 "$n" $((2 + n % 16 * 16)) $((142 + n / 16 * 16)) \
    || fail "sprite $n changed"
done
note "Back stores and the bank view shows the new pixels"

key alt+f
key x
key x
wait_exit 10
echo PASS
