# The paths a user walks on the main screen with the demo game: the bank
# view shows the decoded ROM, banks switch, clicks select, Edit fetches,
# Back stores, Escape does nothing, and File, E&xit asks first.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
# Screen position of sprite n's cell in a bank view of 16x16 sprites.
cell_x() { echo $((2 + ($1 % 16) * 16)); }
cell_y() { echo $((142 + ($1 / 16) * 16)); }

start_app demo
# The game loads on the first idle message; wait until bank 1 of 3 shows.
wait_screen 20 loaded text 265 129 "01/03" || fail "bank counter does not show 01/03"
check text "$SHOTS/loaded.png" 292 195 "0x05f" || fail "last sprite number of the font bank"
check text "$SHOTS/loaded.png" 292 175 " 0x??? " || fail "no selection shows 0x???"
check bank "$SHOTS/loaded.png" drivers/demo.ini demo 0 0 || fail "bank 0 does not show the decoded font"
note "bank 0 shows the decoded ROM"

key bracketright
wait_screen 10 bank1 text 265 129 "02/03" || fail "] did not switch to bank 2"
check bank "$SHOTS/bank1.png" drivers/demo.ini demo 1 0 || fail "bank 1 does not show the decoded sprites"
key bracketleft
wait_screen 10 bank0-again bank drivers/demo.ini demo 0 0 || fail "[ did not bring bank 0 back"
key bracketleft
wait_screen 10 bank0-still text 265 129 "01/03" || fail "[ on the first bank changed it"
key bracketright
note "] and [ switch banks, the first bank stays first"

# Hovering shows the sprite under the mouse; a click selects.
move_mouse $(( $(cell_x 5) + 8 )) $(( $(cell_y 5) + 8 ))
wait_screen 10 hover text 292 175 "[0x005]" || fail "hover number"
click $(( $(cell_x 3) + 8 )) $(( $(cell_y 3) + 8 ))
move_mouse 150 30
wait_screen 10 selected text 292 175 " 0x003 " || fail "selected number"
note "hover and selection numbers"

# Edit fetches the selected sprite into the edit sprite (its actual-size
# preview is drawn inside a one-pixel bevel at 95, 19).
click 26 113
move_mouse 150 30
wait_screen 10 edited sprite drivers/demo.ini demo 1 0 3 96 20 || fail "Edit did not fetch sprite 3"

# Back stores it over the newly selected sprite 20.
click $(( $(cell_x 20) + 8 )) $(( $(cell_y 20) + 8 ))
click 69 115
move_mouse 150 30
wait_screen 10 stored sprite drivers/demo.ini demo 1 0 3 "$(cell_x 20)" "$(cell_y 20)" \
  || fail "Back did not store the edit sprite into sprite 20"
# The stored sprite goes into the ROM image when the bank is left, and comes
# back when the bank is shown again.
key bracketright
wait_screen 10 bank2 bank drivers/demo.ini demo 2 0 || fail "bank 2 does not show the decoded tiles"
key bracketleft
move_mouse 150 30
wait_screen 10 back-again sprite drivers/demo.ini demo 1 0 3 "$(cell_x 20)" "$(cell_y 20)" \
  || fail "the stored sprite did not survive leaving the bank"
check sprite "$SHOTS/back-again.png" drivers/demo.ini demo 1 0 22 "$(cell_x 22)" "$(cell_y 22)" \
  || fail "a neighbour of the stored sprite changed"
note "Edit fetches, Back stores, the ROM image keeps it across banks"

# Double clicks: left fetches, right stores.
double_click $(( $(cell_x 7) + 8 )) $(( $(cell_y 7) + 8 ))
move_mouse 150 30
wait_screen 10 dclick sprite drivers/demo.ini demo 1 0 7 96 20 || fail "left double click did not fetch"
double_click $(( $(cell_x 24) + 8 )) $(( $(cell_y 24) + 8 )) 3
move_mouse 150 30
wait_screen 10 rdclick sprite drivers/demo.ini demo 1 0 7 "$(cell_x 24)" "$(cell_y 24)" \
  || fail "right double click did not store"
note "double clicks"

key Escape
key alt+f
wait_pixel 10 file-menu 20 30 "$KIT_FACE" || fail "no File menu after Escape"
key Escape
app_running || fail "Escape closed the main screen"

# With a game loaded, E&xit asks; &Cancel (key c) stays.
key alt+f
key x
# The alert box's face covers the edit grid.
wait_pixel 10 exit-question 60 92 "$KIT_FACE" || fail "no exit question"
key c
wait_screen 10 after-cancel text 265 129 "02/03" || fail "Cancel at the exit question left the editor"
app_running || fail "Cancel at the exit question left the editor"
key alt+f
key x
key x
wait_exit 10
[ -f duzuva.ini ] || fail "duzuva.ini not written"
grep -q '^Driver_Subdirs = on$' duzuva.ini || fail "duzuva.ini lacks Driver_Subdirs"
cmp -s demo/spr_even.bin "$SOURCE_DIR/demo/demo/spr_even.bin" || fail "a ROM file changed without saving"
note "exit asks, Cancel stays, Exit leaves"
echo PASS
