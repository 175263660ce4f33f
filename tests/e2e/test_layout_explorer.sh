# The layout explorer on the demo game: F7 opens it on the current bank's
# layout; the sprite bank's layout typed in the emulator's notation and
# Enter read it; Alt+S adds it to the driver file as a fourth bank that shows
# exactly the sprite bank, with the file's comments kept; Escape leaves
# without changing anything.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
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
cp drivers/demo.ini demo.ini.orig

start_app demo
settle loaded 100 check text "$SHOTS/loaded.png" 265 129 "01/03" || fail "the demo did not load"
key bracketright
settle bank1 50 check text "$SHOTS/bank1.png" 265 129 "02/03" || fail "] did not reach the sprite bank"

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
echo PASS
