# Palettes from the user's side: "+" / "-" and ">" / "<" step through the
# font bank's palettes without wrapping and the bank view recolours; the
# Palette Editor's red slider changes the colour live, Escape drops it,
# Accept writes it into the driver file, and a new run shows it again;
# "&Add Palette" adds a copy that the driver file keeps; "&Image Grab" takes
# the colours of a picture.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }

# Polls until the bank view shows bank 0 in palette $2 of driver file $3.
wait_bank_palette() {
  local name=$1 palette=$2 driver=${3:-drivers/demo.ini} i
  for i in $(seq 1 40); do
    shot "$name" >/dev/null
    check bank "$SHOTS/$name.png" "$driver" demo 0 "$palette" >/dev/null && return 0
    sleep 0.2
  done
  check bank "$SHOTS/$name.png" "$driver" demo 0 "$palette"
}
wait_text() {
  local name=$1 x=$2 y=$3 text=$4 i
  for i in $(seq 1 40); do
    shot "$name" >/dev/null
    check text "$SHOTS/$name.png" "$x" "$y" "$text" >/dev/null && return 0
    sleep 0.2
  done
  check text "$SHOTS/$name.png" "$x" "$y" "$text"
}
wait_found() {
  local name=$1 text=$2 i
  for i in $(seq 1 40); do
    shot "$name" >/dev/null
    python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$SHOTS/$name.png" "$text" >/dev/null && return 0
    sleep 0.2
  done
  return 1
}
wait_file_line() {
  local i
  for i in $(seq 1 50); do
    grep -qxF -- "$1" drivers/demo.ini && return 0
    sleep 0.1
  done
  return 1
}
wait_loaded() {
  wait_text "$1" 265 129 "01/03" || fail "the game did not load"
}
cp drivers/demo.ini "$WORK/original.ini"

start_app demo
wait_loaded loaded
wait_bank_palette first 0 || fail "the font bank is not in its first palette"

# The demo's font bank (one plane) has three palettes.
click 189 62
wait_bank_palette plus 1 || fail "+ did not show the second palette"
wait_text plus-number 189 74 "2" || fail "the palette number is not 2"
key greater
wait_bank_palette next 2 || fail "> did not show the third palette"
key greater
click 189 62
shot last >/dev/null
check bank "$SHOTS/last.png" drivers/demo.ini demo 0 2 || fail "stepping past the last palette changed it"
check text "$SHOTS/last.png" 189 74 "3" || fail "the palette number left 3"
key less
wait_bank_palette less 1 || fail "< did not go back"
click 189 111
wait_bank_palette minus 0 || fail "- did not go back to the first palette"
click 189 111
shot first-still >/dev/null
check bank "$SHOTS/first-still.png" drivers/demo.ini demo 0 0 || fail "- on the first palette changed it"
note "palettes step with +, -, > and < and stop at both ends"

# The editor opens at the top right corner (x 118 on a 320-wide screen) on
# colour 0 with its components (6, 8, 16) on the sliders.
key alt+e e
wait_text editor 218 10 "Palette Editor" || fail "the Palette Editor did not open"
check text "$SHOTS/editor.png" 176 99 "Color 0" || fail "the editor does not start on colour 0"
check text "$SHOTS/editor.png" 236 99 "6" || fail "the red slider does not show 6"
check text "$SHOTS/editor.png" 286 99 "16" || fail "the blue slider does not show 16"
# A click high on the red slider sets red to 53, live.
click 235 40
wait_text slider 236 99 "53" || fail "the red slider did not move to 53"
[ "$(pixel "$SHOTS/slider.png" 6 142)" = "215,32,65" ] || fail "the bank view did not recolour live: $(pixel "$SHOTS/slider.png" 6 142)"
key Escape
wait_bank_palette cancelled 0 || fail "Escape did not restore the palette"
cmp -s drivers/demo.ini "$WORK/original.ini" || fail "Escape changed the driver file"
note "the slider changes the colour live, Escape drops the change"

key alt+e e
wait_text editor-again 218 10 "Palette Editor" || fail "the Palette Editor did not open again"
click 235 40
wait_text slider-again 236 99 "53" || fail "the red slider did not move to 53 again"
key a
wait_file_line "Palette1 = 2 53 8 16  60 58 48  " || fail "Accept did not save the palette: $(grep Palette1 drivers/demo.ini)"
grep -qxF "Palette4 = 4 4 4 10  22 16 22  44 34 26  60 56 44  " drivers/demo.ini || fail "the 4-colour palettes were not renumbered after the 2-colour ones"
grep -qxF "# 1 plane: font, cream on navy" drivers/demo.ini || fail "a comment of the driver file was lost"
grep -qxF "Rom2 = 768 -2147481600 spr_even.bin" drivers/demo.ini || fail "a key of the driver file was lost"
wait_bank_palette accepted 0 || fail "the accepted palette is not shown"
key alt+f x x
wait_exit 10
note "Accept saves the palette into the driver file"

start_app demo
wait_loaded reloaded
wait_bank_palette reloaded-bank 0 || fail "the saved palette did not come back"
check bank "$SHOTS/reloaded-bank.png" "$WORK/original.ini" demo 0 0 >/dev/null && fail "the bank still shows the original colours"

key alt+e a
wait_text added 189 94 "4" || fail "Add Palette did not make four palettes"
check text "$SHOTS/added.png" 189 74 "4" || fail "the new palette is not shown"
wait_file_line "Palette4 = 2 53 8 16  60 58 48  " || fail "the new palette was not saved"
grep -q "^Palette12 = 16 " drivers/demo.ini || fail "the 16-colour palettes were not moved up"
note "Add Palette saves a copy of the palette shown"

# A click on the lower half of the editor's swatches selects colour 1; a
# grab from a PNG with two colours (made here) replaces both, Accept saves.
mkdir -p pics
python3 - <<'PY'
import struct, zlib
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 3, 0, 0, 0))
png += chunk(b"PLTE", bytes([200, 100, 40, 4, 8, 252])) + chunk(b"IDAT", zlib.compress(b"\0\0\1")) + chunk(b"IEND", b"")
open("pics/grab.png", "wb").write(png)
PY
key alt+e e
wait_text editor-third 218 10 "Palette Editor" || fail "the Palette Editor did not open a third time"
click 175 75
wait_text colour1 176 99 "Color 1" || fail "a click on the lower swatches did not select colour 1"
check text "$SHOTS/colour1.png" 236 99 "60" || fail "the red slider does not show colour 1's red"
key i
wait_found selector "Choose an image..." || fail "Image Grab did not open the file selector"
type_text "pics/grab.png"
key Return
wait_text grabbed 236 99 "1" || fail "the sliders do not show the grabbed colour 1"
check text "$SHOTS/grabbed.png" 286 99 "63" || fail "the blue slider does not show the grabbed blue"
check text "$SHOTS/grabbed.png" 176 99 "Color 1" || fail "the grab changed the selected colour"
key a
wait_file_line "Palette4 = 2 50 25 10  1 2 63  " || fail "the grabbed palette was not saved: $(grep Palette4 drivers/demo.ini)"
key alt+f x x
wait_exit 10
grep -q "^Pal_Grab_Path = .*/demo/pics$" duzuva.ini || fail "the picture's directory was not remembered: $(grep Pal_Grab duzuva.ini)"
note "a swatch click selects, Image Grab takes a PNG's colours, Accept saves them"
echo PASS
