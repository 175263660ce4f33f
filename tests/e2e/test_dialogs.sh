# The dialogs a user walks through with the demo game: Change Game with
# type-ahead and its info panel, a snapshot from the list, Esc leaving no
# game, a driver that fails to load, Revert after an unsaved edit, the
# Readme and What's New viewers, the about box, the preferences with the
# resolution notice and the font switch, and Esc at the exit question.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }
find_text() { python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$@"; }

# press_until NAME KEY X Y TEXT: presses KEY (at most 40 times) until TEXT
# shows centred on X at Y; the driver list steps through the games that
# begin with the letter.
press_until() {
  local name=$1 k=$2 i
  shift 2
  for i in $(seq 1 40); do
    shot "$name" >/dev/null
    check text "$SHOTS/$name.png" "$@" >/dev/null && return 0
    key "$k"
  done
  wait_screen 5 "$name" text "$@"
}

# The demo with the pack of real games' drivers (their ROM files are not
# here), one more driver in a subdirectory and one that cannot be loaded.
mkdir -p drivers/sub
printf '[General]\nDescription = Alpha Game\n' >drivers/sub/alpha.ini
printf '[General]\nDescription = Broken Game\n' >drivers/broken.ini

start_app
wait_screen 10 start text 64 129 "No game loaded." || fail "the editor did not start without a game"

# Change Game without a game asks nothing. Typing a letter again and again
# steps through the games that begin with it; the panel beside the list
# tells about the selected driver.
key alt+f c
wait_screen 10 driver-dialog text 155 48 "Select a Driver..." || fail "the driver dialog did not open"
press_until driver-alpha a 263 86 "alpha.ini   " || fail "a did not reach Alpha Game"
check text "$SHOTS/driver-alpha.png" 263 70 "sub         " || fail "panel: directory of Alpha Game"
check text "$SHOTS/driver-alpha.png" 251 106 "0 banks  " || fail "panel: banks of Alpha Game"
press_until driver-demo d 263 86 "demo.ini    " || fail "d did not reach Duzuva Demo"
check text "$SHOTS/driver-demo.png" 263 70 "DRIVERS     " || fail "panel: directory of the demo"
check text "$SHOTS/driver-demo.png" 251 106 "3 banks  " || fail "panel: banks of the demo"
check text "$SHOTS/driver-demo.png" 263 116 " 2 4   16   " || fail "panel: colours of the demo"
check text "$SHOTS/driver-demo.png" 263 126 "11 palettes " || fail "panel: palettes of the demo"
note "driver dialog: type-ahead and the info panel"

# Alt+P takes a snapshot and leaves the selection as it was.
key alt+p
wait_file 5 snapshot/snap0000.pcx || fail "Alt+P in the list took no snapshot"
wait_screen 10 driver-after-snap text 263 86 "demo.ini    " || fail "the snapshot changed the selection"

# Enter moves on to OK, Enter again opens the game.
key Return Return
wait_screen 10 opened text 48 129 "Duzuva Demo" || fail "the chosen game did not open"
check text "$SHOTS/opened.png" 265 129 "01/03" || fail "the game did not open on its first bank"
wait_screen 10 opened-bank bank drivers/demo.ini demo 0 0 || fail "bank 0 does not show the ROM files"
note "Enter, Enter opens the chosen game"

# An edit that is not saved: sprite 33 of the font over sprite 0.
click 14 154
click 26 113
click 6 146
click 69 115
move_mouse 300 60
shot edited >/dev/null
check sprite "$SHOTS/edited.png" drivers/demo.ini demo 0 0 33 2 142 || fail "Back did not store sprite 33 over sprite 0"
! check bank "$SHOTS/edited.png" drivers/demo.ini demo 0 0 >/dev/null || fail "the edit does not show"
key alt+f r
wait_found 25 revert-question "ARE YOU SURE?" || fail "Revert did not ask"
key Return
wait_screen 10 reverted bank drivers/demo.ini demo 0 0 || fail "Revert did not bring back the ROM's graphics"
check text "$SHOTS/reverted.png" 48 129 "Duzuva Demo" || fail "the game is not open after Revert"
note "Revert drops the unsaved edit"

# Change Game with a game asks first; Esc in the dialog returns to the game.
key alt+f c
wait_found 25 change-question "You can't undo this!" || fail "Change Game did not ask"
key Return
wait_screen 10 driver-again text 155 48 "Select a Driver..." || fail "the driver dialog did not open again"
key Escape
wait_screen 10 cancelled bank drivers/demo.ini demo 0 0 || fail "Esc in the dialog did not bring back the game's bank"
check text "$SHOTS/cancelled.png" 48 129 "Duzuva Demo" || fail "Esc in the dialog did not keep the game"
note "Esc in the dialog: the game stays"

# A driver that fails: the loader's error box, then the path.
key alt+f c
wait_found 25 change-question-2 "You can't undo this!" || fail "Change Game did not ask again"
key Return
wait_screen 10 driver-broken text 155 48 "Select a Driver..." || fail "the driver dialog did not open"
press_until driver-broken-game b 263 86 "broken.ini  " || fail "b did not reach Broken Game"
key Return Return
wait_found 25 loader-error "INI file error 'GfxDecodes'" || fail "no error box from the loader"
key Return
wait_found 25 load-failed "Error loading driver:" || fail "no Error loading driver: alert"
find_text "$SHOTS/load-failed.png" "drivers/broken.ini" >/dev/null || fail "the failed driver's path is not shown"
key Return
wait_screen 10 after-failure text 64 129 "No game loaded." || fail "a game is loaded after the failure"
note "a failing driver: loader box, then the path"

# Readme: the text of txt/readme.txt, focused, so Page Down scrolls at once.
key alt+h r
wait_screen 10 readme text 154 8 "Readme Text File" || fail "Readme did not open"
find_text "$SHOTS/readme.png" "DUZUVA  v1.1.2" 7 17 300 30 >/dev/null || fail "Readme does not start with its first line"
! find_text "$SHOTS/readme.png" "14  A worked example" >/dev/null || fail "the last contents line shows before scrolling"
key Next
wait_found 25 readme-down "14  A worked example" 7 17 300 200 || fail "Page Down did not scroll"
! find_text "$SHOTS/readme-down.png" "DUZUVA  v1.1.2" >/dev/null || fail "the first line still shows after Page Down"
key o
key alt+h w
wait_screen 10 whatsnew text 154 8 "What's New Text File" || fail "What's New did not open"
find_text "$SHOTS/whatsnew.png" "WHAT'S NEW IN DUZUVA" 7 17 300 30 >/dev/null || fail "What's New shows another text"
key o
note "Readme scrolls with Page Down; What's New shows its own text"

key alt+h a
wait_found 25 about "Duzuva v1.1.2 [24 Mar 1999] by" || fail "no about box"
key Return
wait_screen 10 after-about text 64 129 "No game loaded." || fail "the about box did not close"

# The demo again, with sprite 33 fetched into the edit grid: the
# preferences leave the editing state as it was.
key alt+f c
wait_screen 10 driver-last text 155 48 "Select a Driver..." || fail "the driver dialog did not open"
press_until driver-demo-again d 263 86 "demo.ini    " || fail "d did not reach Duzuva Demo"
key Return Return
wait_screen 10 opened-again text 48 129 "Duzuva Demo" || fail "the demo did not open again"
click 14 154
click 26 113
move_mouse 300 60
shot fetched >/dev/null
check sprite "$SHOTS/fetched.png" drivers/demo.ini demo 0 0 33 96 20 || fail "Edit did not fetch sprite 33"

# Preferences: 640x480 gives the notice once as the dialog closes.
key alt+e f
wait_screen 10 preferences text 163 9 "Duzuva User Preferences" || fail "Preferences did not open"
check text "$SHOTS/preferences.png" 63 146 "320x240" || fail "the resolution button does not show 320x240"
check text "$SHOTS/preferences.png" 63 184 "IPS and BPS" || fail "the patch files button does not show IPS and BPS"
click 63 150
shot resolution-menu >/dev/null
key Down Down Down Return
move_mouse 300 180
wait_screen 10 chose-640 text 63 146 "640x480" || fail "640x480 was not chosen"
key c
wait_found 25 resolution-notice "be active the next time DUZUVA" || fail "no notice about the next start"
key Return
wait_screen 10 after-notice text 48 129 "Duzuva Demo" || fail "the notice did not close"

# 320x240 and back to 640x480, the resolution the dialog opened with: no notice.
key alt+e f
move_mouse 300 180
wait_screen 10 preferences-2 text 63 146 "640x480" || fail "the dialog forgot 640x480"
click 63 150
key Return
move_mouse 300 180
wait_screen 10 chose-320 text 63 146 "320x240" || fail "320x240 was not chosen"
click 63 150
key Down Down Down Return
move_mouse 300 180
wait_screen 10 chose-640-again text 63 146 "640x480" || fail "640x480 was not chosen again"
key c
move_mouse 300 60
wait_screen 10 no-notice text 48 129 "Duzuva Demo" || fail "the dialog did not close without a notice"
check sprite "$SHOTS/no-notice.png" drivers/demo.ini demo 0 0 33 96 20 || fail "the preferences changed the edit sprite"
differ=$(compare -metric AE "$SHOTS/fetched.png[320x100+0+140]" "$SHOTS/no-notice.png[320x100+0+140]" null: 2>&1 || true)
[ "$differ" = "0" ] || fail "the preferences changed the bank view ($differ pixels)"
note "the resolution notice only for a real change; the editing state stays"

# Use New Font off: the main screen is drawn in the library's font at once.
key alt+e f
wait_screen 10 preferences-3 text 163 9 "Duzuva User Preferences" || fail "Preferences did not open again"
key n
shot font-unchecked >/dev/null
key c
move_mouse 300 60
for i in $(seq 1 50); do
  shot library-font >/dev/null
  ! check text "$SHOTS/library-font.png" 48 129 "Duzuva Demo" >/dev/null && break
  sleep 0.2
done
! check text "$SHOTS/library-font.png" 48 129 "Duzuva Demo" >/dev/null || fail "the main screen still uses the program's font"
sleep 0.5
shot library-font >/dev/null
note "Use New Font off redraws in the library's font"

# With a game loaded, Esc at the exit question leaves.
key alt+f x
sleep 0.5
shot exit-question >/dev/null
key Escape
wait_exit 15
grep -q '^Font = 0$' duzuva.ini || fail "Font = 0 was not stored"
grep -q '^H_Res = 640$' duzuva.ini || fail "H_Res = 640 was not stored"
grep -q '^V_Res = 480$' duzuva.ini || fail "V_Res = 480 was not stored"
note "Esc at the exit question leaves; Font = 0 and 640x480 stored"

# A run that starts with the library's font and makes the same moves shows
# the very same screen as the run that switched to it.
sed -i 's/^H_Res = 640$/H_Res = 320/; s/^V_Res = 480$/V_Res = 240/' duzuva.ini
start_app demo
wait_screen 10 reference-loaded bank drivers/demo.ini demo 0 0 || fail "the reference run did not open the demo"
# The pointer enters the window before the first click.
move_mouse 300 60
click 14 154
click 26 113
move_mouse 300 60
sleep 0.5
shot reference-font >/dev/null
differ=$(compare -metric AE "$SHOTS/library-font.png" "$SHOTS/reference-font.png" null: 2>&1 || true)
[ "$differ" = "0" ] || fail "the switched font differs from a run in the library's font ($differ pixels)"
key alt+f x
key x
wait_exit 15
note "the same screen as a run started in the library's font"
echo PASS
