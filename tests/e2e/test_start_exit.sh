# The editor opens its window with the menu bar and leaves through
# File, E&xit; the preferences file is written and the credits printed.
source "$(dirname "$0")/lib.sh"
start_x
# An empty drivers/ keeps the run in this directory (without one it would
# work in the user's home of the program).
mkdir -p "$WORK/empty/drivers" && cd "$WORK/empty"

# start_app waits for the menu bar: the kit's grey face (48,48,48 in VGA
# levels) at the top of the window.
start_app

# Escape does nothing on the main screen: the File menu still opens after
# it (its face covers the edit grid).
key Escape
key alt+f
wait_pixel 10 file-menu 20 30 "$KIT_FACE" || fail "no File menu after Escape"
app_running || fail "Escape closed the main screen"

# File, E&xit: no game is loaded, so there is no question.
key x
wait_exit 10
[ -f duzuva.ini ] || fail "duzuva.ini not written"
for k in Version_Major Version_Minor Info Author ROMPath Font H_Res V_Res Driver_Subdirs Troll_Magic; do
  grep -q "^$k = " duzuva.ini || fail "duzuva.ini lacks $k"
done
grep -q '^Font = 1$' duzuva.ini || fail "Font is not 1 in a new file"
grep -q '^Written by:$' "$WORK/app.out" || fail "credits not printed at the end"
note "start, menu, exit"

# A preferences file asking for too small a screen: warning, 320x240, stored.
printf '[System]\nH_Res = 200\nV_Res = 100\nFont = 1\n' > duzuva.ini
start_app
key alt+f
key x
wait_exit 10
grep -q '^Video resolution must be at least 320x240!$' "$WORK/app.out" || fail "no resolution warning"
grep -q '^H_Res = 320$' duzuva.ini || fail "H_Res not written back as 320"
grep -q '^V_Res = 240$' duzuva.ini || fail "V_Res not written back as 240"
note "small resolution falls back"

# A larger mode keeps the layout in the top-left corner.
printf '[System]\nH_Res = 640\nV_Res = 480\nFont = 1\n' > duzuva.ini
start_app
geometry=$(xdotool getwindowgeometry "$WID" | grep Geometry | awk '{print $2}')
[ "$geometry" = "640x480" ] || fail "window is $geometry, not 640x480"
wait_screen 10 large text 265 129 "--/--" || fail "bank counter not in the top-left layout"
wait_screen 10 large text 292 195 "0x---" || fail "sprite numbers not in the top-left layout"
key alt+f
key x
wait_exit 10
grep -q '^H_Res = 640$' duzuva.ini || fail "640 not kept"
note "larger mode, top-left layout"

# A preferences file of a newer version: the warning, one key (here the end
# of standard input, which is not a terminal), and the run goes on.
printf '[System]\nVersion_Major = 1\nVersion_Minor = 2\n' > duzuva.ini
start_app
app_running || fail "editor did not go on after the version warning"
grep -q 'file is newer than DUZUVA' "$WORK/app.out" || fail "no newer-version warning"
key alt+f
key x
wait_exit 10
grep -q '^Version_Minor = 2$' duzuva.ini || fail "version keys not kept"
note "newer version warns and goes on"
echo PASS
