# The layout explorer on the demo game: F7 opens it on the current bank's
# layout; the sprite bank's layout typed in the emulator's notation and
# Enter read it; Alt+S adds it to the driver file as a fourth bank that shows
# exactly the sprite bank, with the file's comments kept; Escape leaves
# without changing anything. Without a game, raw ROM files become a new game.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
# Starts the program without a game and opens the explorer on the raw file
# demo/font.bin alone (the selector's path, then "n": no more files).
explore_raw_font() {
  start_app
  key F7
  sleep 0.5
  type_text "demo/font.bin"
  key Return
  sleep 0.3
  key n
  sleep 0.5
}
cp drivers/demo.ini demo.ini.orig

start_app demo
settle loaded 100 check text "$SHOTS/loaded.png" 265 129 "01/03" || fail "the demo did not load"
key bracketright
settle bank1 50 check text "$SHOTS/bank1.png" 265 129 "02/03" || fail "] did not reach the sprite bank"

# A total the image cannot hold: the reason is read whole in the view
# (the message line cuts it at the screen's edge).
key F7
click 165 37   # the Total field
key ctrl+a
type_text "99999"
wait_found 10 too-many "that many" 0 124 320 240 || fail "the reason for a total too large is not shown whole"
key Escape
settle escaped-total 50 check text "$SHOTS/escaped-total.png" 265 129 "02/03" || fail "Escape did not leave the explorer"

# Escape leaves the explorer and changes nothing.
key F7
type_text '{ 8,8, 96, 1, {0}, {STEP8(0,1)}, {STEP8(0,8)}, 64 }'
key Return
key Escape
settle escaped 50 check text "$SHOTS/escaped.png" 265 129 "02/03" || fail "Escape did not go back to the main screen"
cmp -s drivers/demo.ini demo.ini.orig || fail "Escape changed the driver file"
note "Escape leaves the explorer without a change"

# The sprite bank's layout in the notation, read with Enter; the view shows it.
key F7
type_text 'static const gfx_layout spr = { 16,16, 32, 4, { 0, 1, 2, 3 }, { STEP16(0,4) }, { STEP16(0,16*4) }, 128*8 }; /* demo sprites */'
key Return
shot explorer >/dev/null
python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$SHOTS/explorer.png" "At 0x300: 16x16, 4 bits, 32 sprites" >/dev/null \
  || fail "the explorer does not describe the layout it read"
key alt+s
settle saved 50 check text "$SHOTS/saved.png" 265 129 "04/04" || fail "Alt+S did not show the new fourth bank"
grep -q '^GfxDecodes = 4$' drivers/demo.ini || fail "GfxDecodes not raised to 4"
grep -q '^\[Decode4\]$' drivers/demo.ini || fail "no Decode4 section"
grep -q '^# Bank 1: sprites; 16x16' drivers/demo.ini || fail "the driver file lost its comments"
grep -q '^start = 768$' drivers/demo.ini || fail "the new layout does not start where the sprite bank does"
diff <(grep -v -e '^GfxDecodes' drivers/demo.ini | head -n "$(grep -v -e '^GfxDecodes' demo.ini.orig | wc -l)") \
     <(grep -v -e '^GfxDecodes' demo.ini.orig) >/dev/null || fail "the old lines of the driver file changed"
check bank "$SHOTS/saved.png" drivers/demo.ini demo 3 0 || fail "the new bank does not show its layout's sprites"
# The new bank shows exactly what the sprite bank shows.
convert "$SHOTS/bank1.png" -crop 260x100+0+140 +repage bank1-view.png
convert "$SHOTS/saved.png" -crop 260x100+0+140 +repage bank4-view.png
[ "$(compare -metric AE bank1-view.png bank4-view.png null: 2>&1)" = 0 ] || fail "the fourth bank differs from the sprite bank"
note "the notation read, Alt+S saved the layout as bank 4, comments kept"

key alt+f x x
wait_exit 10

# The saved driver opens again with four banks.
start_app demo
settle reopened 100 check text "$SHOTS/reopened.png" 265 129 "01/04" || fail "the saved driver does not open with four banks"
key alt+f x x
wait_exit 10
note "the saved driver opens again"

# Without a game the explorer asks for raw ROM files (the selector starts in
# the working directory), shows them, and Alt+S makes a new game of them.
explore_raw_font
shot raw-explorer >/dev/null
python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$SHOTS/raw-explorer.png" "At 0x0: 8x8, 1 bits, 96 sprites" >/dev/null \
  || fail "the explorer does not show the raw file as 96 sprites of 8x8"
key alt+s
sleep 0.3
type_text "myfont"
key Return
settle raw-saved 50 check text "$SHOTS/raw-saved.png" 265 129 "01/01" || fail "the new game did not open"
cmp -s myfont/font.bin demo/font.bin || fail "the ROM file was not copied into myfont/"
printf '%s\n' '[General]' 'Description = myfont' '' '[Layout]' 'GfxDecodes = 1' 'Orientation = 0' '' \
  '[Decode1]' 'width = 8' 'height = 8' 'total = 96' 'planes = 1' 'start = 0' 'charincrement = 64' \
  'planeoffsets = 0' 'xoffsets = 0 1 2 3 4 5 6 7' 'yoffsets = 0 8 16 24 32 40 48 56' '' \
  '[GraphicsRoms]' 'Rom1 = 0 768 font.bin' >expected.ini
cmp -s drivers/myfont.ini expected.ini || { diff drivers/myfont.ini expected.ini >&2; fail "drivers/myfont.ini"; }
# The new game's bank shows the demo's font, in other colours: a driver
# without palettes shows its one plane in the default black and red. The
# set pixels of both (those unlike the first, a blank) are the same.
mask() {
  local bg
  bg=$(convert "$1" -crop 1x1+2+142 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1)
  convert "$1" -crop 256x24+2+142 +repage -fill white +opaque "$bg" -fill black -opaque "$bg" "$2"
}
mask "$SHOTS/loaded.png" font-demo.png
mask "$SHOTS/raw-saved.png" font-raw.png
[ "$(compare -metric AE font-demo.png font-raw.png null: 2>&1)" = 0 ] || fail "the new game does not show the font"
key alt+f x x
wait_exit 10
note "raw files become a new game"

# The same name again: the existing driver file is not overwritten unasked.
echo '# kept' >>drivers/myfont.ini
cp drivers/myfont.ini kept.ini
explore_raw_font
key alt+s
sleep 0.3
type_text "myfont"
key Return
sleep 0.5
shot overwrite-question >/dev/null
python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$SHOTS/overwrite-question.png" "exists already. Overwrite it?" >/dev/null \
  || fail "no question before overwriting the driver file"
key n
sleep 0.5
cmp -s drivers/myfont.ini kept.ini || fail "the driver file changed after No"
key Escape
sleep 0.3
key alt+f x
wait_exit 10
note "an existing driver file is overwritten only when the user says so"
echo PASS
