# Patches from the editor: a pixel of the sprite bank painted and saved,
# "&Generate Patch" writes the IPS and BPS files of the changed ROMs (the
# IPS one read back here with a reader of the test's own), the ROM files are
# put back from their backups by hand, "&Apply Patch" rebuilds them and
# shows them; after an edit that is not saved, "&Apply Patch" asks and
# Cancel keeps it, and "&Revert" shows the saved edit from the rebuilt files
# and not the unsaved one. Last, a patch cut short: its problem shows in the text
# box before the alert that says it failed, and the ROM stays as it was.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
ORIGINAL="$SOURCE_DIR/demo/demo"
cell_x() { echo $((2 + ($1 % 16) * 16)); }
cell_y() { echo $((142 + ($1 / 16) * 16)); }

# The records of an IPS file as "offset:hexbytes" lines; fails on any fault.
ips_records() {
  python3 - "$1" <<'PY'
import sys
p = open(sys.argv[1], "rb").read()
assert p[:5] == b"PATCH", "no header"
i = 5
while True:
    off = int.from_bytes(p[i:i + 3], "big"); i += 3
    if off == 0x454F46:
        assert i == len(p), "bytes after the trailer"
        break
    n = int.from_bytes(p[i:i + 2], "big"); i += 2
    assert n > 0 and i + n <= len(p), "bad record"
    print("%d:%s" % (off, p[i:i + n].hex())); i += n
PY
}

start_app demo
wait_screen 25 loaded text 265 129 "01/03" || fail "the game did not load"
key alt+f
key g
wait_found 25 gen-nothing "Patch generation complete" || fail "no \"Patch generation complete\" before any save"
key Return
[ -z "$(ls -A demo/razavode 2>/dev/null)" ] || fail "patches written for a game never saved"
note "nothing to patch before the first save"

key bracketright
read -r PX PY < <(python3 "$SOURCE_DIR/tests/e2e/save_check.py" pick drivers/demo.ini demo 1 20 1)
click $(( $(cell_x 20) + 8 )) $(( $(cell_y 20) + 8 ))
click 26 113
click $((6 + 2 + 5 * PX + 2)) $((19 + 2 + 5 * PY + 2))
click 69 115
key alt+f
key s
wait_found 25 saved "Save complete" || fail "no \"Save complete\""
key Return
mkdir -p "$WORK/saved"
cp demo/*.bin "$WORK/saved/"

key alt+f
key g
wait_found 25 generated "Patch generation complete" || fail "no \"Patch generation complete\""
key Return
ls demo/razavode | grep -v '\.bps$' > "$WORK/patches"
[ "$(cat "$WORK/patches")" = "spr_even.bin" ] || [ "$(cat "$WORK/patches")" = "spr_odd.bin" ] \
  || fail "patch files: $(ls demo/razavode | tr '\n' ' ')"
p=demo/razavode/$(cat "$WORK/patches")
[ -s "$p.bps" ] || fail "no BPS file beside $p"
ips_records "$p" > "$WORK/records" || fail "the patch file does not read back"
[ "$(wc -l < "$WORK/records")" -eq 1 ] || fail "records: $(cat "$WORK/records")"
note "one patch file with one record: $(cat "$WORK/records")"

# The ROM files put back from their backups by hand.
cp demo/zeriri/*.bin demo/
key alt+f
key a
wait_found 25 applied "Patch application complete" || fail "no \"Patch application complete\""
key Return
for f in font.bin spr_even.bin spr_odd.bin tiles.bin; do
  cmp -s "demo/$f" "$WORK/saved/$f" || fail "$f was not rebuilt as saved"
  cmp -s "demo/zeriri/$f" "$ORIGINAL/$f" || fail "backup $f changed"
done
wait_screen 25 after-apply text 265 129 "01/03" || fail "bank 0 is not current after applying"
check bank "$SHOTS/after-apply.png" drivers/demo.ini demo/zeriri 0 0 || fail "bank 0 does not show the font"
note "Apply Patch rebuilt the ROM files"

# An edit that is not saved: sprite 5 stored over sprite 21.
key bracketright
click $(( $(cell_x 5) + 8 )) $(( $(cell_y 5) + 8 ))
click 26 113
click $(( $(cell_x 21) + 8 )) $(( $(cell_y 21) + 8 ))
click 69 115
move_mouse 150 30
shot unsaved >/dev/null
check sprite "$SHOTS/unsaved.png" drivers/demo.ini "$ORIGINAL" 1 0 5 "$(cell_x 21)" "$(cell_y 21)" \
  || fail "the unsaved edit is not shown"

# Apply Patch would read the files again: it asks, and Cancel keeps the edit.
for f in font.bin spr_even.bin spr_odd.bin tiles.bin; do cp "demo/$f" "$WORK/before-cancel-$f"; done
key alt+f
key a
wait_found 25 apply-question "Some edits are not saved:" || fail "Apply did not ask about the unsaved edit"
key Escape
move_mouse 150 30
settle cancelled 30 check sprite "$SHOTS/cancelled.png" drivers/demo.ini "$ORIGINAL" 1 0 5 "$(cell_x 21)" "$(cell_y 21)" \
  || fail "Cancel did not keep the unsaved edit"
for f in font.bin spr_even.bin spr_odd.bin tiles.bin; do
  cmp -s "demo/$f" "$WORK/before-cancel-$f" || fail "Cancel changed $f"
done
note "Apply Patch asks about the unsaved edit, and Cancel changes nothing"

key alt+f
key r
wait_found 25 revert-question "ARE YOU SURE?" || fail "Revert did not ask"
key Return
wait_screen 25 reverted text 265 129 "01/03" || fail "the game did not load again"
key bracketright
move_mouse 150 30
shot reverted-bank1 >/dev/null
# Saved and unlike its backup, the sprite carries the mark of a changed one.
check sprite "$SHOTS/reverted-bank1.png" drivers/demo.ini "$WORK/saved" 1 0 20 "$(cell_x 20)" "$(cell_y 20)" marked \
  || fail "the edit is not back, with the mark of a changed sprite"
check sprite "$SHOTS/reverted-bank1.png" drivers/demo.ini "$ORIGINAL" 1 0 20 "$(cell_x 20)" "$(cell_y 20)" \
  >/dev/null && fail "the sprite shows as it was before the edit"
check sprite "$SHOTS/reverted-bank1.png" drivers/demo.ini "$ORIGINAL" 1 0 21 "$(cell_x 21)" "$(cell_y 21)" \
  || fail "the unsaved edit survived Revert"
note "Revert shows the edit from the rebuilt files"

# A patch cut short: the box with its line, then the alert; the ROM file
# and what the screen shows stay as they were.
rm -f "$p.bps"
head -c 10 "$p" > "$WORK/cut" && cp "$WORK/cut" "$p"
cp "demo/$(cat "$WORK/patches")" "$WORK/before-cut"
key alt+f
key a
wait_found 25 problem-box "Patch application problems" || fail "no problem box for a cut patch"
wait_found 5 problem-line "left as it" || fail "the problem box does not show the line"
note "the problem box shows the cut patch"
key o
wait_found 25 apply-failed "Patch application failed" || fail "the final alert does not say it failed"
wait_found 5 apply-failed-line "Some ROM files failed!" || fail "the final alert does not say which failed"
key Return
cmp -s "demo/$(cat "$WORK/patches")" "$WORK/before-cut" || fail "a cut patch changed the ROM file"
note "a cut patch leaves the ROM and says it failed"
key alt+f
key x
key x
wait_exit 10
echo PASS
