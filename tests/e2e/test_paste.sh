# Pasting from the desktop's clipboard: a layout copied from the emulator's
# source, several lines with comments, goes into the layout explorer's
# notation field with Ctrl+V and is read with Enter; Ctrl+V pastes into the
# path field of the library's own file selector as well.
source "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"
start_x
demo_fixture
check() { python3 "$SOURCE_DIR/tests/e2e/screen_check.py" "$@"; }

start_app demo
settle loaded 100 check text "$SHOTS/loaded.png" 265 129 "01/03" || fail "the demo did not load"
key bracketright
settle bank1 50 check text "$SHOTS/bank1.png" 265 129 "02/03" || fail "] did not reach the sprite bank"

# xclip keeps serving the selection in the background until the X server goes.
printf '%s\n' \
  'static const gfx_layout spritelayout =' \
  '{' \
  '	16,16,          // 16*16 sprites' \
  '	32,             /* 32 of them */' \
  '	4,              // 4 bits per pixel' \
  '	{ 0, 1, 2, 3 },' \
  '	{ STEP16(0,4) },' \
  '	{ STEP16(0,16*4) },' \
  '	128*8           // every sprite takes 128 bytes' \
  '};' | xclip -selection clipboard
key F7
wait_found 10 explorer-open "At 0x300:" || fail "F7 did not open the explorer"
key ctrl+v
key Return
wait_found 10 pasted "At 0x300: 16x16, 4 bits, 32 sprites" || fail "the pasted layout was not read"
key Escape
settle back 50 check text "$SHOTS/back.png" 265 129 "02/03" || fail "Escape did not leave the explorer"
note "a layout of several lines with comments pasted with Ctrl+V and read"

# The file selector's path field is one of our edit fields too.
printf 'demo/font.bin' | xclip -selection clipboard
key alt+e
key l
wait_found 10 selector "filename:" || fail "Load From PCX did not open the file selector"
# The selector starts in the working directory; the pasted name goes in
# after it, and Enter opens that file, which is no picture.
key ctrl+v
shot selector-pasted >/dev/null
key Return
wait_found 10 refused "Unable to load the bitmap" || fail "Ctrl+V did not paste the file name into the selector"
key Return
note "Ctrl+V pasted a file name into the file selector"

key alt+f x x
wait_exit 10
echo PASS
