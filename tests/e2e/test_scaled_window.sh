# The interface scaled by a whole number: at scales 2 and 3 the window shows
# exactly the scale-1 picture enlarged (main screen, an open menu, an alert),
# clicks and drags land on what the scaled pixels show, palette changes show at once,
# and the scale comes from the preferences file or fits the desktop.
source "$(dirname "$0")/lib.sh"
start_x 1920x1080x24
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }

# shrink <png> <scale>: the screenshot at logical size (one pixel per block).
shrink() {
  local out="${1%.png}-logical.png"
  local size
  size=$(identify -format '%w %h' "$1")
  convert "$1" -sample "$((${size% *} / $2))x$((${size#* } / $2))!" "$out"
  echo "$out"
}
# same <png> <png>: the two pictures are equal pixel for pixel.
same() {
  local diff
  diff=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  [ "$diff" = "0" ] || { echo "differ in $diff pixels: $1 $2" >&2; return 1; }
}
# wait_logical <seconds> <name> <scale> <check> <args...>: screenshots until
# `screen_check.py <check>` passes on the shot at logical size.
wait_logical() {
  local limit=$1 name=$2 s=$3; shift 3
  wait_until "$limit" _logical_matches "$name" "$s" "$@"
}
_logical_matches() {
  local name=$1 s=$2 kind=$3; shift 3
  import -window "$WID" "$SHOTS/$name.png" && check "$kind" "$(shrink "$SHOTS/$name.png" "$s")" "$@"
}
# wait_logical_pixel <seconds> <name> <scale> <x> <y> <regex>: screenshots
# until the logical pixel's "r,g,b" matches.
wait_logical_pixel() {
  wait_until "$1" _logical_pixel_matches "${@:2}"
}
_logical_pixel_matches() {
  import -window "$WID" "$SHOTS/$1.png" && [[ "$(pixel "$(shrink "$SHOTS/$1.png" "$2")" "$3" "$4")" =~ $5 ]]
}
_logical_pixel_differs() {
  import -window "$WID" "$SHOTS/$1.png" && ! [[ "$(pixel "$(shrink "$SHOTS/$1.png" "$2")" "$3" "$4")" =~ $5 ]]
}
# The tip of the mouse pointer, the red of the interface's pointer.
POINTER_TIP='^227,65,65$'
# at <logical x> <logical y>: the window position of that logical pixel.
at() { echo $(($1 * APP_SCALE)) $(($2 * APP_SCALE)); }

# Takes the three pictures of one scale, ends the run, and leaves them
# at logical size as $SHOTS/{main,menu,alert}-<scale>.png.
pictures() {
  start_app --scale "$1" demo
  local geometry
  geometry=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}')
  [ "$geometry" = "$((320 * $1))x$((240 * $1))" ] || fail "scale $1: window is $geometry"
  # The pointer is part of every picture: it is parked at (150, 30), moved
  # there afresh on each poll until the program shows it there, since a
  # motion the program gets before its screen is up may be taken nowhere.
  focus
  local i
  for i in $(seq 1 50); do
    xdotool mousemove --window "$WID" $(at 151 31)
    xdotool mousemove --window "$WID" $(at 150 30)
    shot "main-big-$1" >/dev/null
    shrink "$SHOTS/main-big-$1.png" "$1" >/dev/null
    check text "$SHOTS/main-big-$1-logical.png" 265 129 "01/03" >/dev/null 2>&1 &&
      [[ "$(pixel "$SHOTS/main-big-$1-logical.png" 150 30)" =~ $POINTER_TIP ]] && break
    sleep 0.2
  done
  cp "$SHOTS/main-big-$1-logical.png" "$SHOTS/main-$1.png"
  check text "$SHOTS/main-$1.png" 265 129 "01/03" || fail "scale $1: the game did not load"
  [[ "$(pixel "$SHOTS/main-$1.png" 150 30)" =~ $POINTER_TIP ]] || fail "scale $1: the pointer is not at (150, 30)"
  # The next palette shows at once, in the enlarged window too.
  key greater
  wait_logical 10 "palette-big-$1" "$1" text 189 74 "2" || fail "scale $1: > did not show palette 2"
  cp "$SHOTS/palette-big-$1-logical.png" "$SHOTS/palette-$1.png"
  key less
  wait_logical 10 "palette-back-$1" "$1" text 189 74 "1" || fail "scale $1: < did not show palette 1"
  key alt+f
  # The open File menu's face covers the edit grid.
  wait_logical_pixel 10 "menu-open-$1" "$1" 20 30 "$KIT_FACE" || fail "scale $1: Alt+F did not open the File menu"
  shot "menu-big-$1" >/dev/null
  cp "$(shrink "$SHOTS/menu-big-$1.png" "$1")" "$SHOTS/menu-$1.png"
  key Escape
  wait_until 10 _logical_pixel_differs "menu-closed-$1" "$1" 20 30 "$KIT_FACE" ||
    fail "scale $1: Escape did not close the File menu"
  key alt+f x
  # The exit question's face covers the edit grid as well.
  wait_logical_pixel 10 "alert-open-$1" "$1" 60 100 "$KIT_FACE" || fail "scale $1: File, Exit asked nothing"
  shot "alert-big-$1" >/dev/null
  cp "$(shrink "$SHOTS/alert-big-$1.png" "$1")" "$SHOTS/alert-$1.png"
  key c
  sleep 0.3
}

leave() {
  key alt+f x x
  wait_exit 10
}

pictures 1
leave
for scale in 2 3; do
  pictures $scale
  for what in main palette menu alert; do
    same "$SHOTS/$what-1.png" "$SHOTS/$what-$scale.png" || fail "scale $scale: the $what differs from scale 1"
  done
  note "scale $scale shows the scale-1 main screen, menu and alert enlarged"

  # A click at the centre of a scaled bank-view cell selects that sprite;
  # hovering names the sprite under the pointer. Bank 0 holds 8x8 sprites,
  # 32 to a row, its first cell at (2, 142).
  move_mouse $(( (2 + 5 * 8 + 4) * scale + scale / 2 )) $(( (142 + 4) * scale + scale / 2 ))
  wait_logical 10 "hover-$scale" "$scale" text 292 175 "[0x005]" || fail "scale $scale: hover"
  # Sprite 0x25 is in the second row, the last logical pixel of its cell.
  click $(( (2 + 5 * 8 + 7) * scale + scale - 1 )) $(( (142 + 8 + 7) * scale + scale - 1 ))
  move_mouse $(at 150 30)
  wait_logical 10 "selected-$scale" "$scale" text 292 175 " 0x025 " || fail "scale $scale: click did not select sprite 0x25"
  click $(( (2 + 6 * 8 + 4) * scale )) $(( (142 + 8 + 4) * scale ))
  move_mouse $(at 150 30)
  wait_logical 10 "selected2-$scale" "$scale" text 292 175 " 0x026 " || fail "scale $scale: click at a cell centre did not select sprite 0x26"
  # A left drag across the edit grid paints every cell it crosses: row 8 of
  # a 16x16 sprite of bank 2, columns 2 to 12 (blocks of 5 logical pixels,
  # the grid's inner area at 8, 21), the pointer in the middle of each
  # scaled block.
  key bracketright
  focus
  xdotool mousemove --window "$WID" $(( (8 + 5 * 2 + 2) * scale + scale / 2 )) $(( (21 + 5 * 8 + 2) * scale + scale / 2 ))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  for c in $(seq 2 12); do
    xdotool mousemove --window "$WID" $(( (8 + 5 * c + 2) * scale + scale / 2 )) $(( (21 + 5 * 8 + 2) * scale + scale / 2 ))
    sleep 0.08
  done
  xdotool mouseup 1
  python3 - <<'PY' >painted.txt
for y in range(16):
    print("".join("1" if y == 8 and 2 <= x <= 12 else "0" for x in range(16)))
PY
  painted=no
  for i in $(seq 1 50); do
    xdotool mousemove --window "$WID" $(( (150 + i % 2) * scale )) $((30 * scale))
    shot "painted-$scale" >/dev/null
    if python3 "$SOURCE_DIR/tests/e2e/grid_check.py" grid "$(shrink "$SHOTS/painted-$scale.png" "$scale")" \
        drivers/demo.ini 1 0 painted.txt lines >/dev/null 2>&1; then painted=yes; break; fi
    sleep 0.1
  done
  [ $painted = yes ] || fail "scale $scale: the drag did not paint row 8"
  note "scale $scale: a drag in the edit grid paints the cells it crosses"

  # The far corner pixels of the window still belong to the screen.
  move_mouse $((320 * scale - 1)) $((240 * scale - 1))
  move_mouse $(at 150 30)
  app_running || fail "scale $scale: the program ended"
  note "scale $scale: clicks and hovering in logical pixels"
  leave
done

# The run's own choice is never stored: the file keeps its "Scale".
grep -q '^Scale = 0$' duzuva.ini || fail "Scale not written as 0"

# The preferences file's key decides when the run does not choose.
sed -i 's/^Scale = .*/Scale = 2/' duzuva.ini
start_app --scale file demo
geometry=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}')
[ "$geometry" = "640x480" ] || fail "Scale = 2 gave a window of $geometry"
leave
grep -q '^Scale = 2$' duzuva.ini || fail "Scale = 2 not kept"
note "Scale = 2 from the preferences file"

# Scale 0 fits the desktop: 1920x1080 holds 1280x960 with its frame.
start_app --scale 0 demo
geometry=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}')
[ "$geometry" = "1280x960" ] || fail "scale 0 gave a window of $geometry on 1920x1080"
# The pointer names a sprite only once the game is in.
wait_logical 20 scale-4-loaded 4 text 265 129 "01/03" || fail "scale 4: the game did not load"
move_mouse $(( (2 + 5 * 8 + 4) * 4 )) $(( (142 + 4) * 4 ))
wait_logical 10 scale-4 4 text 292 175 "[0x005]" || fail "scale 4: hover"
leave
note "scale 0 fits the desktop"

# The preferences dialog sets the scale of the next start: its button
# (170, 140) pops up "Fit desktop" and "1x" to "8x", each with its key.
start_app --scale 2
key alt+e f
sleep 0.5
click $(( (170 + 50) * 2 )) $(( (140 + 8) * 2 ))
sleep 0.4
key 3
move_mouse $(at 150 225)
shot scale-chosen >/dev/null
python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$(shrink "$SHOTS/scale-chosen.png" 2)" "3x" 170 140 270 156 >/dev/null \
  || fail "the scale button does not show 3x"
click $(( (225 + 40) * 2 )) $(( (203 + 8) * 2 ))
sleep 0.5
shot scale-notice >/dev/null
python3 "$SOURCE_DIR/tests/e2e/find_text.py" "$(shrink "$SHOTS/scale-notice.png" 2)" "The new window scale will" >/dev/null \
  || fail "no notice that the scale acts at the next start"
key Return
geometry=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}')
[ "$geometry" = "640x480" ] || fail "the window changed its scale at once: $geometry"
key alt+f x
wait_exit 10
grep -q '^Scale = 3$' duzuva.ini || fail "Scale = 3 not stored"
start_app --scale file
geometry=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ {print $2}')
[ "$geometry" = "960x720" ] || fail "the next start is not at scale 3: $geometry"
key alt+f x
wait_exit 10
note "the preferences dialog sets the scale of the next start"
echo PASS
