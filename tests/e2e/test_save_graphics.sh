# Saving from the editor: a pixel of a sprite of the sprite bank (whose bytes
# lie in two alternate-byte ROM files) is painted in the grid and stored with
# Back, and "&Save Graphics" makes the backups, writes the ROM files and says
# "Save complete". The files differ from their backups exactly in the bytes
# the edited pixel maps to. A second save, after a sprite was copied over
# another with Edit and Back, writes that too and keeps the backups.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
find_text() { python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$@"; }
ORIGINAL="$SOURCE_DIR/demo/demo"
cell_x() { echo $((2 + ($1 % 16) * 16)); }
cell_y() { echo $((142 + ($1 / 16) * 16)); }

start_app demo
wait_screen 25 loaded text 265 129 "01/03" || fail "the game did not load"

key bracketright
shot bank1 >/dev/null
check text "$SHOTS/bank1.png" 265 129 "02/03" || fail "] did not switch to the sprite bank"

# Sprite 20 into the grid, one pixel painted with the left button's colour
# 18 (colour number 1), and Back stores it.
read -r PX PY < <(python3 "$SOURCE_DIR/tests/e2e/save_check.py" pick drivers/demo.ini demo 1 20 1)
click $(( $(cell_x 20) + 8 )) $(( $(cell_y 20) + 8 ))
click 26 113
click $((6 + 2 + 5 * PX + 2)) $((19 + 2 + 5 * PY + 2))
click 69 115
move_mouse 150 30
shot stored >/dev/null
# The backup directory may hold the recovery journal (a hidden file) by now.
[ -z "$(ls demo/zeriri 2>/dev/null)" ] || fail "backups exist before the first save"
cmp -s demo/spr_even.bin "$ORIGINAL/spr_even.bin" || fail "a ROM file changed before saving"
note "pixel ($PX, $PY) of sprite 20 painted and stored"

key alt+f
key s
wait_found 25 saved "Save complete" || fail "no \"Save complete\""
note "Save complete"
for f in font.bin spr_even.bin spr_odd.bin tiles.bin; do
  cmp -s "demo/zeriri/$f" "$ORIGINAL/$f" || fail "backup $f is not the original"
done
python3 "$SOURCE_DIR/tests/e2e/save_check.py" drivers/demo.ini demo/zeriri demo 1 "pixel:20:$PX:$PY:1" \
  || fail "the ROM files do not hold exactly the painted pixel"
[ "$(stat -c %a demo/zeriri)" = 700 ] || fail "backup directory mode $(stat -c %a demo/zeriri)"
[ -z "$(find demo -name '.*')" ] || fail "a new file was left behind: $(find demo -name '.*')"
note "the ROM files differ from the backups in the painted pixel's bytes only"

key Return
sleep 0.3
shot after-alert >/dev/null
find_text "$SHOTS/after-alert.png" "Save complete" >/dev/null && fail "the alert did not close"
check sprite "$SHOTS/after-alert.png" drivers/demo.ini demo 1 0 20 "$(cell_x 20)" "$(cell_y 20)" \
  || fail "the bank view does not show the saved sprite"

# A second save after sprite 5 was stored over sprite 21 keeps the backups.
click $(( $(cell_x 5) + 8 )) $(( $(cell_y 5) + 8 ))
click 26 113
click $(( $(cell_x 21) + 8 )) $(( $(cell_y 21) + 8 ))
click 69 115
key alt+f
key s
wait_found 25 saved-again "Save complete" || fail "no \"Save complete\" the second time"
for f in font.bin spr_even.bin spr_odd.bin tiles.bin; do
  cmp -s "demo/zeriri/$f" "$ORIGINAL/$f" || fail "backup $f changed on the second save"
done
python3 "$SOURCE_DIR/tests/e2e/save_check.py" drivers/demo.ini demo/zeriri demo 1 "pixel:20:$PX:$PY:1" copy:5:21 \
  || fail "the second save does not hold both edits"
key Return
note "second save keeps the backups"

key alt+f
key x
key x
wait_exit 10
echo PASS
