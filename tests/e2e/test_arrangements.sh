# Arrangements as a user meets them, on a pack game with synthetic ROM
# files (sf2: bank 3 holds 16x16 tiles): Shift+drag over a 4x4 block of the
# bank view, "16 tiles across", a line painted across the tile edges, Save to
# driver, Accept and Save Graphics change exactly those tiles' pixels in the
# ROM files (checked with an independent decode); Ctrl+Z and another save
# give the original files back; after a restart the arrangement kept in the
# driver opens again; Ctrl+C gives other programs the whole picture;
# duzuva-batch takes it to a picture and back bit-exact.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"
start_x
BATCH="$(dirname "$DUZUVA_BIN")/duzuva-batch"
pack_fixture sf2
cp -r sf2 original
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
same_roms() {
  local f
  for f in original/*; do cmp -s "$f" "sf2/$(basename "$f")" || return 1; done
}

# The game just opened, on to bank 3 (shots named after $1).
to_bank3() {
  wait_screen 40 "$1-opened" text 265 129 "01/04" || fail "sf2 did not open"
  key bracketright
  wait_screen 25 "$1-bank2" text 265 129 "02/04" || fail "] did not go to bank 2"
  key bracketright
  wait_screen 25 "$1-bank3" text 265 129 "03/04" || fail "] did not go to bank 3"
}

start_app --scale 1 sf2
to_bank3 first

# Shift+drag from sprite 0 to sprite 51 (column 3, row 3; 16 to a row).
focus
xdotool mousemove --window "$WID" 10 150
sleep 0.2
xdotool keydown shift
sleep 0.1
xdotool mousedown 1
for x in 20 34 46 58; do
  sleep 0.08
  xdotool mousemove --window "$WID" "$x" $((140 + x))
done
sleep 0.1
xdotool mouseup 1
sleep 0.1
xdotool keyup shift
wait_found 10 arrange "Arrange" 100 0 220 16 || fail "Shift+drag did not open the Arrange dialog"
wait_found 5 arrange-size "64 x 64 pixels" || fail "the dialog does not show a 4 x 4 block of 16x16 tiles"
note "Shift+drag opened the Arrange dialog on the 4 x 4 block"

# 40 columns do not fit: the reason under the preview is read whole, not
# cut at the preview's edge; back to 4 columns, the block shows again.
click 219 37   # the end of the Cols field
type_text "0"
wait_found 5 arrange-wide "Column codes: one number per column" || fail "the reason 40 columns do not fit is not shown whole"
key BackSpace
wait_found 5 arrange-back "64 x 64 pixels" || fail "back to 4 columns, the dialog does not show the block"

click 40 100   # "16 tiles across"
sleep 0.3
click 150 22
type_text "Ryu"
click 266 184  # "&Edit"
wait_found 10 editor "Arrangement: Ryu" || fail "Edit did not open the arrangement editor"
note "the arrangement editor shows the arrangement at zoom 2"

# A line across the four tiles of row 1: picture y 20, x 5 to 50, with the
# left button's colour 18 (colour number 1). Zoom 2: picture point (x, y)
# is screen (6 + 2x, 16 + 2y).
focus
xdotool mousemove --window "$WID" 17 57
sleep 0.2
xdotool mousedown 1
for x in 30 50 70 90 107; do
  sleep 0.05
  xdotool mousemove --window "$WID" "$x" 57
done
sleep 0.2
xdotool mouseup 1
move_mouse 60 100
wait_found 5 hover "Sprite 0x021" || fail "the sprite under the pointer is not named"
note "a line painted across the tile edges"

# Ctrl+C puts the whole arrangement on the desktop's clipboard as a PNG.
key ctrl+c
wait_until 5 sh -c 'xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx image/png' ||
  fail "Ctrl+C offered no image/png"
xclip -selection clipboard -o -t image/png >"$WORK/copied.png"
pic() { python3 "$SOURCE_DIR/tests/e2e/picture_tool.py" "$@"; }
[ "$(pic size "$WORK/copied.png")" = "64 64" ] || fail "the copied picture is $(pic size "$WORK/copied.png")"
for x in 5 16 31 50; do
  [ "$(pic get "$WORK/copied.png" "$x" 20)" = 1 ] || fail "the copied picture lacks the line at x $x"
done
note "Ctrl+C copied the whole arrangement with the line"

# The file selectors of Export and Import say what they are for in a title
# that fits the screen.
click 256 139  # "E&xport..."
wait_found 10 export-title "Save the arrangement as a picture:" || fail "Export's file selector has no whole title"
key Escape
click 256 155  # "&Import..."
wait_found 10 import-title "Load the arrangement from a picture:" || fail "Import's file selector has no whole title"
key Escape
wait_found 10 editor-again "Arrangement: Ryu" || fail "the arrangement editor did not come back"

click 256 123  # "Save to &driver"
wait_found 10 kept "is kept as" || fail "Save to driver did not confirm"
key Return
grep -q '^\[Arrange1\]$' drivers/sf2.ini || fail "no [Arrange1] in the driver file"
grep -q '^bank = 3$' drivers/sf2.ini || fail "the arrangement's bank is not 3"
grep -q '^rowcodes = 0 16 32 48$' drivers/sf2.ini || fail "the row codes were not kept"
head -c 100 drivers/sf2.ini | grep -q '^# Street Fighter II' || fail "the driver's comments were not kept"
note "the arrangement is kept in the driver file"

click 256 91   # "&Accept"
wait_screen 10 accepted text 265 129 "03/04" || fail "Accept did not go back to the main screen"
same_roms || fail "the ROM files changed before saving"
key alt+f
key s
wait_found 40 saved "Save complete" || fail "no \"Save complete\""
key Return
pixels=()
for x in $(seq 5 50); do pixels+=("$((16 + x / 16)):$((x % 16)):4:1"); done
python3 "$SOURCE_DIR/tests/e2e/arrangement_check.py" drivers/sf2.ini original sf2 2 "${pixels[@]}" \
  || fail "the ROM files do not hold exactly the painted line"
note "Save Graphics wrote exactly the line into tiles 16 to 19"

key ctrl+z
sleep 0.5
key alt+f
key s
wait_found 40 saved-again "Save complete" || fail "no \"Save complete\" after Ctrl+Z"
key Return
same_roms || fail "Ctrl+Z and a save did not give the original ROM files back"
note "Ctrl+Z brought every tile back"

key alt+f
key x
key x
wait_exit 10

start_app --scale 1 sf2
to_bank3 again
key F8
wait_found 10 kept-list "32 x 32 pixels" || fail "F8 did not open the Arrange dialog on a 2 x 2 block"
click 200 92   # the first arrangement kept in the driver
wait_found 5 reopened-fields "64 x 64 pixels" || fail "the kept arrangement did not fill the fields"
click 266 184
wait_found 10 reopened-editor "Arrangement: Ryu" || fail "the kept arrangement did not open in the editor"
key Escape
wait_screen 10 dropped text 265 129 "03/04" || fail "Escape did not leave the editor"
note "the kept arrangement opens again after a restart"
key alt+f
key x
key x
wait_exit 10

"$BATCH" arrangements sf2 >"$WORK/list.txt" || fail "duzuva-batch arrangements failed"
grep -q '^1: Ryu, bank 3, 4 x 4 sprites, 64 x 64 pixels$' "$WORK/list.txt" || fail "listing: $(cat "$WORK/list.txt")"
"$BATCH" export-arrangement sf2 Ryu ryu.png || fail "export-arrangement failed"
"$BATCH" import-arrangement sf2 1 ryu.png || fail "import-arrangement failed"
same_roms || fail "the batch round trip changed the ROM files"
note "duzuva-batch export and import round trip bit-exact"
echo PASS
