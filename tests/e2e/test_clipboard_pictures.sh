# Pictures through the desktop's clipboard, with xclip as the other program:
# a sprite copied with Ctrl+C is read back as "image/png" with its indices
# and the driver's palette; an indexed PNG with the palette reordered pastes
# with Ctrl+V into the same sprite; a 512x512 16-bit RGBA picture (which
# xclip hands over in INCR pieces) pastes clipped to the sprite, with a
# notice counting the pixels that took the nearest colour; Ctrl+Z takes the
# paste back; the program's own copy pastes exactly; at exit the clipboard
# is given up.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
grid() { python3 "$SOURCE_DIR/tests/e2e/grid_check.py" "$@"; }
pics() { python3 "$SOURCE_DIR/tests/e2e/clip_pictures.py" "$@"; }
tool() { python3 "$SOURCE_DIR/tests/e2e/picture_tool.py" "$@"; }
DRIVER=drivers/demo.ini
targets() { xclip -selection clipboard -o -t TARGETS 2>/dev/null; }
# xclip keeps serving what it was given in the background until the
# clipboard is taken from it.
offer() { xclip -selection clipboard -t "$1" -i "$2"; }

start_app demo
settle loaded 100 check text "$SHOTS/loaded.png" 265 129 "01/03" || fail "the demo did not load"
key bracketright
settle bank1 50 check text "$SHOTS/bank1.png" 265 129 "02/03" || fail "] did not reach the sprite bank"

# Sprite 5 into the grid, then Ctrl+C.
click 90 150
click 26 113
pics hex $DRIVER demo 1 5 >sprite5.txt
settle fetched 50 grid grid "$SHOTS/fetched.png" $DRIVER 1 0 sprite5.txt lines || fail "Edit did not fetch sprite 5"
key ctrl+c
wait_until 5 sh -c 'xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx image/png' ||
  fail "Ctrl+C did not offer image/png"
xclip -selection clipboard -o -t image/png >copied.png
tool sprite copied.png $DRIVER demo 1 5 0 || fail "the PNG on the clipboard is not sprite 5 with palette 0"
note "Ctrl+C offers the sprite as an indexed PNG with the palette"

# An indexed PNG of sprite 7 whose palette is reversed: every colour is
# found at another index.
pics indexed seven.png $DRIVER demo 1 7 0
pics hex $DRIVER demo 1 7 >sprite7.txt
offer image/png seven.png
key ctrl+v
settle pasted 50 grid grid "$SHOTS/pasted.png" $DRIVER 1 0 sprite7.txt lines || fail "Ctrl+V did not paste sprite 7"
note "an indexed PNG with its palette reordered pastes by colour"

# The grid back to sprite 5, then a picture far larger than one request.
key ctrl+z
settle undone 50 grid grid "$SHOTS/undone.png" $DRIVER 1 0 sprite5.txt lines || fail "Ctrl+Z did not take the paste back"
note "Ctrl+Z takes a paste back"
pics rgba16 big.png $DRIVER demo 1 7 0 512 512 2
[ "$(stat -c %s big.png)" -gt 1100000 ] || fail "the big picture is too small to need INCR"
offer image/png big.png
key ctrl+v
wait_found 10 notice "2 pixels had no exact colour" || fail "no notice of the nearest colours"
key Return
settle big 50 grid grid "$SHOTS/big.png" $DRIVER 1 0 sprite7.txt lines || fail "the 512x512 picture did not paste clipped"
note "a 512x512 RGBA picture pastes clipped, with a notice of 2 inexact pixels"

# The program's own copy comes back exactly, whatever the palette shows.
key ctrl+z
settle undone2 50 grid grid "$SHOTS/undone2.png" $DRIVER 1 0 sprite5.txt lines || fail "Ctrl+Z did not take the big paste back"
key ctrl+c
wait_until 5 sh -c 'xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx image/png' ||
  fail "the second Ctrl+C did not offer image/png"
key alt+s k
key ctrl+v
settle own 50 grid grid "$SHOTS/own.png" $DRIVER 1 0 sprite5.txt lines || fail "the program's own copy did not paste back"
note "the program's own copy pastes back"

key alt+f x x
wait_exit 10
wait_until 5 sh -c '! xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1' || fail "the clipboard was kept after exit"
note "the clipboard is given up at exit"
echo PASS
