# The driver pack as a user meets it: -listfull lists it beside the demo, a
# pack game opens on ROM files whose CRC32s are right without a word and
# shows its decoded sprites, and the same game with one changed file names
# that file once and opens all the same.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
roms() { python3 "$SOURCE_DIR/tests/e2e/pack_roms.py" "$@"; }

"$DUZUVA_BIN" -listfull >"$WORK/list.txt" </dev/null
pack=$(ls "$SOURCE_DIR/drivers" | grep -c '\.ini$')
rows=$(grep -c '^ DRIVERS ' "$WORK/list.txt")
[ "$rows" -eq $((pack + 1)) ] || fail "-listfull lists $rows games, not the $pack of the pack and the demo"
grep -q '^ DRIVERS   demo        "Duzuva Demo"$' "$WORK/list.txt" || fail "the demo is not listed"
grep -q '^ DRIVERS   rallyx      "Rally X (32k Ver.?)"$' "$WORK/list.txt" || fail "rallyx is not listed"
note "-listfull lists the pack and the demo"

leave() {
  key alt+f
  key x
  key x
  wait_exit 10
}

roms make drivers/rallyx.ini rallyx
start_app rallyx
wait_screen 25 right-set text 265 129 "01/03" || fail "rallyx did not open with the right ROM set"
check bank "$SHOTS/right-set.png" drivers/rallyx.ini rallyx 0 0 || fail "bank 1 of rallyx is not its decoded ROM"
key bracketright
wait_screen 25 right-set-bank2 text 265 129 "02/03" || fail "] did not switch to bank 2"
check bank "$SHOTS/right-set-bank2.png" drivers/rallyx.ini rallyx 1 0 || fail "bank 2 of rallyx is not its decoded ROM"
leave
note "the right ROM set opens without a word and shows its sprites"

roms make drivers/rallyx.ini rallyx rx1-6.8m
start_app rallyx
for i in $(seq 1 50); do
  shot notice >/dev/null
  roms line "$SHOTS/notice.png" "This ROM file fails the CRC check:" >/dev/null && break
  sleep 0.2
done
roms line "$SHOTS/notice.png" "This ROM file fails the CRC check:" || fail "no CRC notice for a changed ROM"
roms line "$SHOTS/notice.png" "rx1-6.8m" || fail "the notice does not name the changed file"
key Return
wait_screen 25 after-notice text 265 129 "01/03" || fail "the game did not open after the notice"
check bank "$SHOTS/after-notice.png" drivers/rallyx.ini rallyx 0 0 || fail "bank 1 after the notice is not the ROM as it is"
leave
note "a changed ROM is named once and the game still opens"

# The driver list over the whole pack: End and Home reach both ends of the
# list sorted by title, type-ahead steps through the games of a letter, and
# Page Up scrolls back from the end. The panel names the selected file.
panel() { wait_screen 10 "$1" text 263 86 "$2"; }
start_app
wait_screen 10 no-game text 64 129 "No game loaded." || fail "the editor did not start without a game"
key alt+f c
wait_screen 25 pack-list text 155 48 "Select a Driver..." || fail "the driver dialog did not open"
key End
panel pack-end "zerowing.ini" || fail "End did not reach the last title of the pack"
key Home
panel pack-home "1941.ini    " || fail "Home did not reach the first title of the pack"
key z
panel pack-z1 "zedblade.ini" || fail "z did not reach the first Z game"
key z
panel pack-z2 "zerowing.ini" || fail "z again did not reach the next Z game"
key Prior
! check text "$(shot pack-pgup)" 263 86 "zerowing.ini" >/dev/null || fail "Page Up did not move the selection"
key Escape
wait_screen 10 pack-closed text 64 129 "No game loaded." || fail "Escape did not close the driver list"
key alt+f x
wait_exit 10
note "the driver list over the pack: End, Home, type-ahead and Page Up"
echo PASS
