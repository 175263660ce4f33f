# A bank to a picture and one sprite back, as a user does it with the demo
# game: F9 writes the font bank as PCX, a pixel of the picture is changed
# outside the program, F10 shows the picture and a click takes the sprite
# into the edit sprite, Back stores it and the bank view shows the change.
# Then the same bank as PNG, the bank's ROM bytes as C source, and a
# snapshot with the P key.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
tool() { python3 "$SOURCE_DIR/tests/e2e/picture_tool.py" "$@"; }

# Polls screenshots until the text shows centred on (x, y).
wait_text() {
  local i
  for i in $(seq 1 50); do
    shot wait >/dev/null
    check text "$SHOTS/wait.png" "$1" "$2" "$3" >/dev/null && return 0
    sleep 0.2
  done
  check text "$SHOTS/wait.png" "$1" "$2" "$3"
  return 1
}

start_app demo
wait_text 265 129 "01/03" || fail "the demo game did not load"

# Bank 0 holds 96 sprites of 8x8; the dialog proposes 32 to a row.
key F9
wait_text 160 48 "Image save settings..." || fail "F9 did not open the settings dialog"
check text "$SHOTS/wait.png" 248 100 "256 x 24       " || fail "the final resolution"
key Return
sleep 0.5
shot selector >/dev/null
key Return
wait_for 50 test -s demo01.PCX || fail "no demo01.PCX written"
tool bank demo01.PCX drivers/demo.ini demo 0 0 32 || fail "the picture does not hold the bank"
[ "$(tool size demo01.PCX)" = "256 24" ] || fail "picture size"
identify demo01.PCX | grep -q "PCX 256x24" || fail "ImageMagick does not read a 256x24 PCX"
note "F9 writes the bank as an 8-bit PCX with the display palette"

# Sprite 5 sits at (40, 0) of the picture; change its pixel (3, 2).
old=$(tool get demo01.PCX 43 2)
new=$(( old == 0 ? 1 : 0 ))
tool set demo01.PCX 43 2 "$new"
[ "$(tool get demo01.PCX 43 2)" = "$new" ] || fail "the picture was not edited"

key F10
sleep 0.5
type_text "demo01.PCX"
key Return
wait_text 163 9 "Select Sprite Region" || fail "F10 did not show the picture"
# The dialog is centred: its view's picture starts at (3 + 5 + 2, 2 + 20 + 2).
move_mouse 48 26
move_mouse 50 24
shot region >/dev/null
click 50 24
wait_text 265 129 "01/03" || fail "the region dialog did not close"
# Sprite 5 into the bank: select it, then Back.
click $(( 2 + 5 * 8 + 4 )) $(( 142 + 4 ))
click 69 115
move_mouse 150 30
shot stored >/dev/null
# The changed pixel shows in the bank view's cell of sprite 5, the other
# sprites as the ROM has them (but for the edges of the neighbours that the
# selection frame around sprite 5 covers).
python3 - "$SHOTS/stored.png" "$SOURCE_DIR" "$new" <<'EOF' || fail "the bank view does not show the changed pixel"
import sys
sys.path.insert(0, sys.argv[2] + "/tests/e2e")
import screen_check as sc
at, _, _ = sc.load_shot(sys.argv[1])
lay, pics, colours = sc.sprites("drivers/demo.ini", "demo", 0, 0)
pics[5][2][3] = int(sys.argv[3])
ok = all(sc.compare_sprite(at, pics[n], colours, 2 + (n % 32) * 8, 142 + (n // 32) * 8, "sprite %d" % n)
         for n in range(len(pics)) if n not in (4, 6, 36, 37, 38))
sys.exit(0 if ok else 1)
EOF
note "F10 and a click bring the edited sprite back; Back stores it"

# The same bank as an indexed PNG: the proposed name with its extension changed.
key F9
wait_text 160 48 "Image save settings..." || fail "F9 did not open the settings dialog again"
key Return
sleep 0.5
key BackSpace BackSpace BackSpace
type_text "png"
key Return
wait_for 50 test -s demo01.png || fail "no demo01.png written"
# The edited PCX is the bank as it is now.
tool same demo01.png demo01.PCX || fail "the PNG does not hold the bank as stored"
identify demo01.png | grep -q "PNG 256x24 .*256c" || fail "ImageMagick does not read an indexed 256x24 PNG"
note "the same bank as an indexed PNG"

# The bank's ROM bytes as C source, compared byte for byte.
key alt+f
key e
sleep 0.5
key Return
wait_for 50 test -s demo01.c || fail "no demo01.c written"
python3 - "$SOURCE_DIR" <<'EOF' || fail "the C source differs"
import sys
sys.path.insert(0, sys.argv[1] + "/demo")
import make_demo
_, lays, roms, _ = make_demo.read_driver("drivers/demo.ini")
image = make_demo.load_image(roms, "demo")
lay = lays[0]
data = image[lay["start"]:lay["start"] + lay["charincrement"] // 8 * lay["total"]]
want = "char data[] =\n{"
for i, b in enumerate(data):
    if i % 8 == 0:
        want += "\n   "
    want += " 0x%02x," % b
want += "\n};\n"
got = open("demo01.c").read()
# Only the one stored pixel may differ from the ROM files: compare line counts
# and every line but those of sprite 5.
gl, wl = got.split("\n"), want.split("\n")
per = lay["charincrement"] // 8
lines_of_5 = {2 + (5 * per + k) // 8 for k in range(per)}
bad = [i for i, (g, w) in enumerate(zip(gl, wl)) if g != w and i not in lines_of_5]
sys.exit(0 if len(gl) == len(wl) and not bad and got.startswith("char data[] =\n{\n    0x") else 1)
EOF
note "Save C Source writes the bank's bytes"

# A snapshot with the P key.
key p
wait_for 50 test -s snapshot/snap0000.pcx || fail "no snapshot written"
[ "$(stat -c %a snapshot)" = "700" ] || fail "the snapshot directory is not its owner's only"
[ "$(tool size snapshot/snap0000.pcx)" = "320 240" ] || fail "snapshot size"
key p
wait_for 50 test -s snapshot/snap0001.pcx || fail "no second snapshot"
convert snapshot/snap0000.pcx "$SHOTS/snapshot.png"
note "P saves numbered snapshots"

key alt+f
key x
key x
wait_exit 10
grep -q '^NumPerRow = 32$' duzuva.ini || fail "NumPerRow not remembered"
grep -q "^Path = .*/demo$" duzuva.ini || fail "the picture directory not remembered"
grep -q "^C_Source = .*/demo$" duzuva.ini || fail "the source directory not remembered"
echo PASS
