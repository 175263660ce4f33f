# The pointer leaves nothing behind: Change Game chosen with the mouse from
# the File menu puts the driver list over the spot where the pointer stood,
# with the busy pointer shown while the drivers are read; once the pointer
# moves away the dialog's title is whole.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture

start_app
move_mouse 100 100
click 14 4
wait_found 10 file-menu "hange Game" || fail "the File menu did not open"
click 60 22
wait_found 20 dialog "Select a Driver..." || fail "Change Game did not open the driver list"
move_mouse 200 200
wait_found 10 moved "Select a Driver..." || fail "the pointer left a trace over the dialog's title"
key Escape
note "no pointer trace over the driver list's title"

key alt+f x
wait_exit 10
echo PASS
