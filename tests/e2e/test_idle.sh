# Left alone, the editor waits for input instead of polling a whole core:
# on the empty main screen and with the demo game loaded. The limit holds
# for the main thread, which runs every dialog loop; the library's own input
# and timer threads poll at a fixed rate of their own, and the figure for
# the whole process is printed beside it.
source "$(dirname "$0")/lib.sh"
start_x
demo_fixture
# A sanitized build does far more work per event; its figure means little.
limit=20
[ -n "${DUZUVA_SANITIZED:-}" ] && limit=100

measure() {
  local main total
  read -r main total < <(idle_cpu_permille 5)
  note "idle $1: main thread $(permille_text "$main"), whole process $(permille_text "$total") of a core"
  [ "$main" -lt "${2:-$limit}" ] || fail "idle $1: the main thread uses $(permille_text "$main") of a core"
}

start_app
measure "without a game"
key alt+f
key x
wait_exit 10

start_app demo
wait_screen 20 loaded text 265 129 "01/03" || fail "the demo game did not load"
move_mouse 100 200  # over the bank view, which tracks the sprite under the mouse
measure "with the demo game"
# An open menu and an alert box wait the same way.
key alt+f
# The library's own menu loop rests a millisecond per turn, not ours.
measure "with the File menu open" $((limit * 5 / 2))
key x
# The alert box's face covers the edit grid.
wait_pixel 10 exit-question 60 92 "$KIT_FACE" || fail "no exit question"
measure "at the exit question"
key x
wait_exit 10
echo PASS
