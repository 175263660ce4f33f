# A 512x512 arrangement through the desktop's clipboard both ways, with
# xclip as the other program (both directions large enough for INCR): Ctrl+C
# in the arrangement editor offers the whole arrangement, the same indices
# and palette as duzuva-batch's export; a changed copy padded past xclip's
# piece size pastes back with Ctrl+V and copies out again as pasted; Ctrl+Z
# gives the arrangement back; the main screen's Ctrl+V then pastes the
# arrangement's top-left tile into the edit sprite.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"
start_x
BATCH="$(dirname "$DUZUVA_BIN")/duzuva-batch"
pack_fixture sf2
tool() { python3 "$SOURCE_DIR/tests/e2e/picture_tool.py" "$@"; }
pics() { python3 "$SOURCE_DIR/tests/e2e/clip_pictures.py" "$@"; }
# 32 x 32 tiles of 16x16 from bank 3: 512 x 512 pixels.
{
  echo
  echo "[Arrange1]"
  echo "name = Big"
  echo "bank = 3"
  echo "base = 0"
  echo "columns = 32"
  echo "rows = 32"
  echo "colcodes = $(seq -s ' ' 0 31)"
  echo "rowcodes = $(seq -s ' ' 0 32 992)"
} >>drivers/sf2.ini
"$BATCH" export-arrangement sf2 Big expected.png || fail "duzuva-batch could not export the arrangement"
[ "$(tool size expected.png)" = "512 512" ] || fail "the arrangement is not 512x512"
copied() {
  rm -f "$1"
  xclip -selection clipboard -o -t image/png >"$1" 2>/dev/null && [ "$(tool size "$1")" = "512 512" ]
}

start_app --scale 1 sf2
wait_screen 40 opened text 265 129 "01/04" || fail "sf2 did not open"
key bracketright
wait_screen 25 bank2 text 265 129 "02/04" || fail "] did not go to bank 2"
key bracketright
wait_screen 25 bank3 text 265 129 "03/04" || fail "] did not go to bank 3"
key F8
wait_found 10 arrange "Arrange" 100 0 220 16 || fail "F8 did not open the Arrange dialog"
click 200 92   # the arrangement kept in the driver
wait_found 5 fields "512 x 512 pixels" || fail "the kept arrangement did not fill the fields"
click 266 184  # "&Edit"
wait_found 10 editor "Arrangement: Big" || fail "Edit did not open the arrangement editor"

key ctrl+c
wait_until 10 copied copied.png || fail "Ctrl+C did not offer a 512x512 PNG"
[ "$(stat -c %s copied.png)" -gt 65536 ] || fail "the PNG is small enough for one property: no INCR"
tool same copied.png expected.png || fail "the copied arrangement differs from duzuva-batch's export"
note "Ctrl+C offers the whole 512x512 arrangement ($(stat -c %s copied.png) bytes, INCR)"

cp expected.png changed.png
tool set changed.png 0 0 "$(( ($(tool get expected.png 0 0) + 1) % 16 ))"
tool set changed.png 511 511 "$(( ($(tool get expected.png 511 511) + 3) % 16 ))"
tool set changed.png 300 200 "$(( ($(tool get expected.png 300 200) + 5) % 16 ))"
pics pad changed.png padded.png 1500000
xclip -selection clipboard -t image/png -i padded.png
key ctrl+v
sleep 0.5
key ctrl+c
wait_until 10 sh -c "xclip -selection clipboard -o -t image/png 2>/dev/null >again.png && python3 '$SOURCE_DIR/tests/e2e/picture_tool.py' same again.png changed.png" ||
  fail "Ctrl+V did not paste the changed 512x512 picture"
note "Ctrl+V pasted a 512x512 picture that xclip sent in INCR pieces"

key ctrl+z
sleep 0.5
key ctrl+c
wait_until 10 sh -c "xclip -selection clipboard -o -t image/png 2>/dev/null >undone.png && python3 '$SOURCE_DIR/tests/e2e/picture_tool.py' same undone.png expected.png" ||
  fail "Ctrl+Z did not take the paste back"
note "Ctrl+Z took the paste back"

key Escape
wait_screen 10 dropped text 265 129 "03/04" || fail "Escape did not leave the editor"

# The main screen pastes the arrangement copied last, its top-left tile.
top_left() {
  xclip -selection clipboard -o -t image/png 2>/dev/null >"$1" || return 1
  python3 - "$SOURCE_DIR/tests/e2e" "$1" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import picture_tool
rows, _ = picture_tool.load("expected.png")
got, _ = picture_tool.load(sys.argv[2])
sys.exit(0 if got == [r[:16] for r in rows[:16]] else 1)
PY
}
key ctrl+v
sleep 0.5
key ctrl+c
wait_until 10 top_left sprite.png || fail "Ctrl+V on the main screen did not paste the arrangement's top left"
note "the main screen's Ctrl+V pastes the arrangement copied last"
key alt+f
key x
key x
wait_exit 10
echo PASS
