# No edit lost: the title and the game panel mark unsaved changes and lose
# the mark after Save and after undoing back to the saved state; an edit
# made a second before kill -9, or before the X server went away under the
# program, is offered back at the next start ("&Recover"), shows, and Save
# writes it; SIGTERM, SIGHUP under an open question and the close button end
# it in order with the journal kept; a ROM file twice its entry's size is saved twice with its tail
# kept and no false message; a ROM file that duzuva-batch changed while the
# editor was open brings the question, and Cancel writes nothing.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
find_text() { python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$@"; }
BATCH="$(dirname "$DUZUVA_BIN")/duzuva-batch"
ORIGINAL="$SOURCE_DIR/demo/demo"
JOURNAL=demo/zeriri/.duzuva-journal
cell_x() { echo $((2 + ($1 % 16) * 16)); }
cell_y() { echo $((142 + ($1 / 16) * 16)); }

title() { xdotool getwindowname "$WID"; }
title_is() { [ "$(title)" = "$1" ]; }
# The mark after the game's name in the status panel: "*" or a blank.
mark_is() { shot mark >/dev/null; check text "$SHOTS/mark.png" 192 129 "$1"; }

# Sprite 20 of the sprite bank (bank 2, already shown) gets one pixel of
# colour number 1 in the grid, and Back stores it.
read -r PX PY < <(python3 "$SOURCE_DIR/tests/e2e/save_check.py" pick drivers/demo.ini demo 1 20 1)
edit_sprite_20() {
  click $(( $(cell_x 20) + 8 )) $(( $(cell_y 20) + 8 ))
  click 26 113
  click $((6 + 2 + 5 * PX + 2)) $((19 + 2 + 5 * PY + 2))
  click 69 115
  move_mouse 150 30
}
to_sprite_bank() {
  key bracketright
  settle bank1 50 check text "$SHOTS/bank1.png" 265 129 "02/03" || fail "] did not reach the sprite bank"
}
start_demo() {
  start_app demo
  wait_until 25 title_is "Duzuva - Duzuva Demo" || fail "title \"$(title)\" after loading"
}
save() {
  key alt+f
  key s
  wait_found 25 "$1" "Save complete" || fail "no \"Save complete\" ($1)"
  key Return
}
exit_app() {
  key alt+f
  key x
  key x
  wait_exit 10
}
# The demo's files as shipped, no backups.
fresh_files() {
  rm -rf demo/zeriri
  cp "$ORIGINAL"/*.bin demo/
}
# A fresh start of the demo, sprite 20 edited and stored a second ago.
edit_a_second_ago() {
  fresh_files
  start_demo
  to_sprite_bank
  edit_sprite_20
  sleep 1
}
# The question at the next start, Recover, and the ROM files untouched.
recover() {
  wait_found 25 "$1" "Recover the unsaved changes" || fail "no recovery question ($1)"
  key r
  wait_until 25 title_is "Duzuva - Duzuva Demo *" || fail "title \"$(title)\" after Recover ($1)"
  for f in font.bin spr_even.bin spr_odd.bin tiles.bin; do
    cmp -s "demo/$f" "$ORIGINAL/$f" || fail "recovery changed the ROM file $f ($1)"
  done
}
# ended <what>: the program ends by itself within 10 s, without a crash and
# with its journal kept; its exit status is left in $status.
ended() {
  wait_until 10 _app_gone || fail "the program did not end after $1"
  status=0
  wait "$APP_PID" || status=$?
  APP_PID=""
  [ "$status" -lt 128 ] || [ "$status" -eq 129 ] || [ "$status" -eq 143 ] ||
    fail "the program died of signal $((status - 128)) after $1"
  grep -qi 'segmentation\|core dumped\|abort' "$WORK/app.out" && fail "a crash after $1"
  [ -s "$JOURNAL" ] || fail "no journal after $1"
}
saved_the_edit() {
  python3 "$SOURCE_DIR/tests/e2e/save_check.py" drivers/demo.ini demo/zeriri demo 1 "pixel:20:$PX:$PY:1"
}

# ---- The title and the mark ------------------------------------------------
start_demo
mark_is " " || fail "a mark before any edit"
to_sprite_bank
edit_sprite_20
wait_until 10 title_is "Duzuva - Duzuva Demo *" || fail "title \"$(title)\" after an edit"
mark_is "*" || fail "no mark after an edit"
save saved
wait_until 10 title_is "Duzuva - Duzuva Demo" || fail "title \"$(title)\" after Save"
mark_is " " || fail "the mark stayed after Save"
[ ! -e "$JOURNAL" ] || fail "the journal stayed after Save"
saved_the_edit || fail "the save does not hold the edit"
note "the title and the mark come with an edit and go with Save"

# Sprite 5 over sprite 21, then Back undone: back to the saved state.
click $(( $(cell_x 5) + 8 )) $(( $(cell_y 5) + 8 ))
click 26 113
click $(( $(cell_x 21) + 8 )) $(( $(cell_y 21) + 8 ))
click 69 115
move_mouse 150 30
wait_until 10 title_is "Duzuva - Duzuva Demo *" || fail "title \"$(title)\" after the second edit"
key ctrl+z
wait_until 10 title_is "Duzuva - Duzuva Demo" || fail "title \"$(title)\" after undoing back to the saved state"
mark_is " " || fail "the mark stayed after undoing back to the saved state"
note "undoing back to the saved state clears the mark"
exit_app

# ---- kill -9 ---------------------------------------------------------------
edit_a_second_ago
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
[ -s "$JOURNAL" ] || fail "no journal after kill -9"
[ "$(stat -c %a "$JOURNAL")" = 600 ] || fail "journal mode $(stat -c %a "$JOURNAL")"
start_app demo
# The question waits for the user: the pointer over it is not the busy one
# of the loading that asked it (a cream box of 35 x 12 around its hot spot).
wait_found 25 question-pointer "Recover the unsaved changes" || fail "no recovery question"
move_mouse 160 120
shot question-pointer >/dev/null
for spot in "145 125" "175 116"; do
  [[ "$(pixel "$SHOTS/question-pointer.png" $spot)" =~ ^227,227,19[0-9]$ ]] &&
    fail "the busy pointer shows over the recovery question"
done
recover question
to_sprite_bank
check sprite "$SHOTS/bank1.png" drivers/demo.ini demo 1 0 20 "$(cell_x 20)" "$(cell_y 20)" &&
  fail "the recovered edit is not on screen"
save recovered-save
saved_the_edit || fail "Save after Recover does not hold the edit"
shot after-save >/dev/null
check sprite "$SHOTS/after-save.png" drivers/demo.ini demo 1 0 20 "$(cell_x 20)" "$(cell_y 20)" ||
  fail "the screen does not show what was saved"
note "an edit a second before kill -9 is recovered, shown and saved"
exit_app

# ---- The X server killed under the program ---------------------------------
edit_a_second_ago
# SIGTERM, so that the server removes its lock and a new one can start.
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
ended "the X server went away"
[ "$status" -ne 0 ] || fail "exit status 0 after the X server went away"
note "the X server gone: exit status $status, no crash, the journal kept"
# The old server's display number must not be taken for the new one's.
rm -f "$WORK/display"
start_x
start_app demo
recover question-x
save recovered-x
saved_the_edit || fail "Save after the X server's end does not hold the edit"
exit_app

# ---- SIGTERM at the main screen, SIGHUP under an open question ---------------
edit_a_second_ago
kill -TERM "$APP_PID"
ended SIGTERM
[ "$status" -eq 143 ] || fail "exit status $status after SIGTERM"
start_app demo
recover question-term
key alt+f
key x
wait_found 25 exit-question "Are you sure you want" || fail "no exit question"
kill -HUP "$APP_PID"
ended "SIGHUP under the exit question"
[ "$status" -eq 129 ] || fail "exit status $status after SIGHUP"
start_app demo
recover question-hup
note "SIGTERM and SIGHUP end the editor in order, the journal kept"
python3 "$SOURCE_DIR/tests/e2e/close_window.py" "$WID" || fail "the close button could not be pressed"
ended "the close button"
[ "$status" -eq 0 ] || fail "exit status $status after the close button"
note "the close button ends the editor, the journal kept"

# ---- A ROM file twice its entry's size --------------------------------------
fresh_files
head -c "$(stat -c %s demo/font.bin)" /dev/urandom >tail.bin
cat "$ORIGINAL/font.bin" tail.bin >demo/font.bin
cp demo/font.bin long-font.bin
start_app demo
wait_until 25 title_is "Duzuva - Duzuva Demo" || fail "title \"$(title)\" with the long file"
save long-1
save long-2
shot long-after >/dev/null
find_text "$SHOTS/long-after.png" "Couldn't copy ROM" >/dev/null && fail "a false \"Couldn't copy ROM\""
cmp -s demo/font.bin long-font.bin || fail "saving changed or cut the long file"
cmp -s demo/zeriri/font.bin long-font.bin || fail "the backup of the long file is not a whole copy"
note "a ROM file twice its entry's size saved twice keeps its tail"
exit_app

# ---- A ROM file changed by duzuva-batch while the editor is open -------------
fresh_files
start_demo
"$BATCH" export demo 3 tiles.pcx >/dev/null || fail "duzuva-batch export"
python3 "$SOURCE_DIR/tests/e2e/picture_tool.py" set tiles.pcx 0 0 \
  $(( ($(python3 "$SOURCE_DIR/tests/e2e/picture_tool.py" get tiles.pcx 0 0) + 1) % 16 )) || fail "picture edit"
"$BATCH" import demo 3 tiles.pcx >/dev/null || fail "duzuva-batch import"
cmp -s demo/tiles.bin "$ORIGINAL/tiles.bin" && fail "the import changed nothing"
cp demo/tiles.bin batch-tiles.bin
to_sprite_bank
edit_sprite_20
key alt+f
key s
wait_found 25 changed "tiles.bin changed on disk" || fail "no question about the file changed on disk"
key c
sleep 0.5
shot after-cancel >/dev/null
find_text "$SHOTS/after-cancel.png" "Save complete" >/dev/null &&
  fail "Cancel saved"
cmp -s demo/tiles.bin batch-tiles.bin || fail "Cancel wrote over duzuva-batch's change"
cmp -s demo/spr_even.bin "$ORIGINAL/spr_even.bin" || fail "Cancel wrote the edit"
note "a file changed by duzuva-batch brings the question; Cancel writes nothing"
exit_app
echo PASS
