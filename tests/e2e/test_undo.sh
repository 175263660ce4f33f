# Undo and redo as a user meets them: a paint drag and a fill undone with
# Ctrl+Z twice give back the grid as it was, Ctrl+Y brings them again; Back
# undone shows the old sprite in the bank view and Ctrl+Shift+Z stores it
# again; the Edit menu's "&Undo" and "&Redo" grey out and come back.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
grid() { python3 "$SOURCE_DIR/tests/e2e/grid_check.py" "$@"; }
DRIVER=drivers/demo.ini
gx() { echo $((6 + 2 + 5 * $1 + 2)); }
gy() { echo $((19 + 2 + 5 * $1 + 2)); }
sx() { echo $((115 + 2 + ($1 / 4) * 15 + 7)); }
sy() { echo $((55 + 2 + ($1 % 4) * 15 + 7)); }

# same A B X Y W H: the region is pixel for pixel the same in both shots.
same() {
  python3 - "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import screen_check
a, _, _ = screen_check.load_shot(sys.argv[2])
b, _, _ = screen_check.load_shot(sys.argv[3])
x, y, w, h = map(int, sys.argv[4:8])
diff = sum(a(i, j) != b(i, j) for j in range(y, y + h) for i in range(x, x + w))
if diff:
    print("%d pixels differ" % diff)
sys.exit(1 if diff else 0)
PY
}
region_same() { same "$SOURCE_DIR/tests/e2e" "$@"; }
# The texts of the Edit menu's last two items, as the open menu shows them.
UNDO_ITEM="62 150 40 11"
REDO_ITEM="62 162 40 11"

# A point the open Edit menu covers with its face, in the bank view when
# the menu is closed.
MENU_FACE_AT="185 172"
_menu_closed() {
  import -window "$WID" "$SHOTS/menu-closed.png" &&
    ! [[ "$(pixel "$SHOTS/menu-closed.png" $MENU_FACE_AT)" =~ $KIT_FACE ]]
}
edit_menu_shot() {
  key alt+e
  wait_pixel 10 "$1" $MENU_FACE_AT "$KIT_FACE" || fail "Alt+E did not open the Edit menu"
  shot "$1" >/dev/null
  key Escape
  wait_until 10 _menu_closed || fail "Escape did not close the Edit menu"
  # Back on the main screen the pointer over the bank view names the sprite
  # under it; only then does the main screen take the mouse again.
  wait_until 10 _hover_names_sprite "$1-hover" || fail "the main screen does not follow the mouse after the menu"
}
_hover_names_sprite() {
  xdotool mousemove --window "$WID" 90 150
  import -window "$WID" "$SHOTS/$1.png" &&
    python3 "$SOURCE_DIR/tests/e2e/screen_check.py" text "$SHOTS/$1.png" 292 175 "[0x005]"
}

blank() {
  python3 -c 'print("\n".join(["0" * 16] * 16))'
}

start_app demo
settle loaded 100 check text "$SHOTS/loaded.png" 265 129 "01/03" || fail "the demo did not load"
key bracketright
settle bank1 50 check text "$SHOTS/bank1.png" 265 129 "02/03" || fail "] did not reach the sprite bank"
blank >start.txt
grid grid "$SHOTS/bank1.png" $DRIVER 1 0 start.txt lines || fail "the grid does not start empty"
edit_menu_shot menu-start

# A paint drag and a fill.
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
# While the program still tracks the drag it holds the pointer inside the
# grid; the painted row shows once it has seen the release, and only a
# motion after that takes the pointer to the swatches (settle moves it).
python3 -c '
for y in range(16):
    print("".join("1" if y == 8 and 2 <= x <= 12 else "0" for x in range(16)))' >painted.txt
settle painted 50 grid grid "$SHOTS/painted.png" $DRIVER 1 0 painted.txt lines || fail "the drag did not paint row 8"
click "$(sx 6)" "$(sy 6)" 3
key f
click "$(gx 5)" "$(gy 8)" 3
python3 -c '
for y in range(16):
    print("".join("6" if y == 8 and 2 <= x <= 12 else "0" for x in range(16)))' >filled.txt
settle filled 50 grid grid "$SHOTS/filled.png" $DRIVER 1 0 filled.txt lines || fail "paint and fill did not show"
edit_menu_shot menu-edited
note "painted and filled"

key ctrl+z ctrl+z
settle undone 50 grid grid "$SHOTS/undone.png" $DRIVER 1 0 start.txt lines || fail "two Ctrl+Z did not empty the grid"
region_same "$SHOTS/bank1.png" "$SHOTS/undone.png" 6 19 84 84 || fail "the grid differs from the start"
region_same "$SHOTS/bank1.png" "$SHOTS/undone.png" 95 19 18 18 || fail "the preview differs from the start"
edit_menu_shot menu-undone
note "Ctrl+Z twice gives the start back"

region_same "$SHOTS/menu-start.png" "$SHOTS/menu-edited.png" $UNDO_ITEM && fail "Undo did not come back after an edit"
region_same "$SHOTS/menu-start.png" "$SHOTS/menu-edited.png" $REDO_ITEM || fail "Redo changed with nothing to redo"
region_same "$SHOTS/menu-start.png" "$SHOTS/menu-undone.png" $UNDO_ITEM || fail "Undo is not greyed out with nothing to undo"
region_same "$SHOTS/menu-start.png" "$SHOTS/menu-undone.png" $REDO_ITEM && fail "Redo did not come back after an undo"
note "the menu items grey out and come back"

key ctrl+y ctrl+y
settle redone 50 grid grid "$SHOTS/redone.png" $DRIVER 1 0 filled.txt lines || fail "Ctrl+Y did not redo"
note "Ctrl+Y redoes"

# Back over sprite 5, undone and redone.
click 90 150
click 69 115
settle stored 50 grid sprite "$SHOTS/stored.png" $DRIVER 1 0 filled.txt 82 142 || fail "Back did not store"
key ctrl+z
settle unstored 50 check sprite "$SHOTS/unstored.png" $DRIVER demo 1 0 5 82 142 \
  || fail "Ctrl+Z did not bring the old sprite back into the bank view"
grid grid "$SHOTS/unstored.png" $DRIVER 1 0 filled.txt lines || fail "undoing Back changed the edit sprite"
key ctrl+shift+z
settle restored 50 grid sprite "$SHOTS/restored.png" $DRIVER 1 0 filled.txt 82 142 || fail "Ctrl+Shift+Z did not redo Back"
note "Back undone and redone in the bank view"

# Add Palette in the sprite bank (three palettes of 16 colours): undone, the
# driver file is written again without the new palette; redone, with it.
palette_keys() { grep -c '^Palette[0-9]* = ' "$1"; }
cp drivers/demo.ini before-add.ini
settle three 50 check text "$SHOTS/three.png" 189 94 "3" || fail "the sprite bank does not have three palettes"
key alt+e a
settle four 50 check text "$SHOTS/four.png" 189 94 "4" || fail "Add Palette did not make four palettes"
wait_until 5 bash -c '! cmp -s before-add.ini drivers/demo.ini' || fail "Add Palette did not write the driver file"
cp drivers/demo.ini after-add.ini
key ctrl+z
settle three-again 50 check text "$SHOTS/three-again.png" 189 94 "3" || fail "Ctrl+Z did not take the palette away"
check text "$SHOTS/three-again.png" 189 74 "3" || fail "the view is not on the last palette left"
wait_until 5 bash -c '! cmp -s after-add.ini drivers/demo.ini' || fail "undoing did not write the driver file"
cp drivers/demo.ini undone-add.ini
[ "$(palette_keys undone-add.ini)" -eq $(( $(palette_keys after-add.ini) - 1 )) ] \
  || fail "the undone palette is still in the driver file"
key ctrl+y
settle four-again 50 check text "$SHOTS/four-again.png" 189 94 "4" || fail "Ctrl+Y did not add the palette again"
check text "$SHOTS/four-again.png" 189 74 "4" || fail "the palette that came back is not shown"
wait_until 5 cmp -s drivers/demo.ini after-add.ini || fail "the driver file did not get the palette again: $(diff after-add.ini drivers/demo.ini)"
key ctrl+z
wait_until 5 cmp -s drivers/demo.ini undone-add.ini || fail "undoing again wrote another file: $(diff undone-add.ini drivers/demo.ini)"
note "Add Palette undone and redone, the driver file with it"

key alt+f
key x
key x
wait_exit 10
echo PASS
