# The demo game kept as a zip file: its folder removed and its ROM files in
# demo.zip (upper-case names inside a folder of the zip, one file renamed and
# found through the driver's CRC32s, compressed and stored members). The game
# opens, a painted pixel is saved: the game directory beside the zip (made
# for the recovery journal at the first edit) gets the zip's members as the
# backups and the ROM files holding the pixel;
# the zip is untouched, and the next start opens the game from the directory.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
ORIGINAL="$SOURCE_DIR/demo/demo"
cell_x() { echo $((2 + ($1 % 16) * 16)); }
cell_y() { echo $((142 + ($1 / 16) * 16)); }

python3 - <<'EOF' || fail "could not make the zip"
import configparser, zipfile, zlib
names = ["font.bin", "spr_even.bin", "spr_odd.bin", "tiles.bin"]
# The driver learns the CRC32s of its ROM files, so a renamed one is found.
text = open("drivers/demo.ini").read()
roms = configparser.ConfigParser()
roms.read_string(text)
crcs = ["[Crc]"]
for key, value in roms["GraphicsRoms"].items():
    name = value.split()[2]
    crcs.append("%s = %08x" % (key.capitalize(), zlib.crc32(open("demo/" + name, "rb").read())))
open("drivers/demo.ini", "w").write(text.rstrip("\n") + "\n\n" + "\n".join(crcs) + "\n")
with zipfile.ZipFile("demo.zip", "w") as z:
    for i, name in enumerate(names):
        member = "renamed.7h" if name == "tiles.bin" else "DEMO/" + name.upper()
        z.write("demo/" + name, member, zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED)
EOF
rm -r demo
cp demo.zip "$WORK/demo.zip.orig"
note "demo.zip made, demo/ removed"

start_app demo
wait_screen 25 loaded text 265 129 "01/03" || fail "the game did not open from its zip"

key bracketright
read -r PX PY < <(python3 "$SOURCE_DIR/tests/e2e/save_check.py" pick drivers/demo.ini "$ORIGINAL" 1 20 1)
click $(( $(cell_x 20) + 8 )) $(( $(cell_y 20) + 8 ))
click 26 113
click $((6 + 2 + 5 * PX + 2)) $((19 + 2 + 5 * PY + 2))
click 69 115
move_mouse 150 30
[ -z "$(find demo -name '*.bin' 2>/dev/null)" ] || fail "a ROM file was written before saving"

key alt+f
key s
wait_found 25 saved "Save complete" || fail "no \"Save complete\""
for f in font.bin spr_even.bin spr_odd.bin tiles.bin; do
  cmp -s "demo/zeriri/$f" "$ORIGINAL/$f" || fail "backup $f is not the zip's member"
done
python3 "$SOURCE_DIR/tests/e2e/save_check.py" drivers/demo.ini demo/zeriri demo 1 "pixel:20:$PX:$PY:1" \
  || fail "the ROM files do not hold exactly the painted pixel"
cmp -s demo.zip "$WORK/demo.zip.orig" || fail "the zip changed"
[ "$(stat -c %a demo)" = 700 ] || fail "game directory mode $(stat -c %a demo)"
note "saved into demo/ beside the zip, backups from the zip"
key Return
key alt+f
key x
key x
wait_exit 10

# The next start takes the directory's files: the painted sprite is there
# even with the zip's members changed.
python3 - <<'EOF' || fail "could not change the zip"
import zipfile
with zipfile.ZipFile("demo.zip", "w") as z:
    for name in ["font.bin", "spr_even.bin", "spr_odd.bin", "tiles.bin"]:
        z.writestr(name, bytes(len(open("demo/" + name, "rb").read())))
EOF
start_app demo
wait_screen 25 reopened text 265 129 "01/03" || fail "the game did not open again"
key bracketright
shot bank1 >/dev/null
# Saved and unlike its backup (taken from the zip), the sprite carries the
# mark of a changed one.
python3 "$SOURCE_DIR/tests/e2e/screen_check.py" sprite "$SHOTS/bank1.png" drivers/demo.ini demo 1 0 20 \
  "$(cell_x 20)" "$(cell_y 20)" marked || fail "the reopened game does not show the saved sprite with its mark"
note "reopened from the directory"
key alt+f
key x
key x
wait_exit 10

# Neither the directory nor the zip: the error box names every place
# searched (a box of wrapped lines), and once answered it is gone from the
# screen, which shows no game.
mv demo demo.away
mv demo.zip demo.zip.away
start_app demo
wait_found 25 missing "searched" || fail "the missing set's message names no place searched"
key Return
settle answered 30 python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$SHOTS/answered.png" "No game loaded." ||
  fail "no \"No game loaded.\" after the message"
python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$SHOTS/answered.png" "searched" &&
  fail "the message box stays on the screen after it was answered"
note "a missing set's message goes once answered"
key alt+f
key x
wait_exit 10
echo PASS
