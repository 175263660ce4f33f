# duzuva-batch as scripts run it, with no X server: help, usage and failure statuses,
# eight runs in parallel over eight copies of the demo game, and eight in
# parallel over one copy, each a whole-bank round trip that must leave every
# ROM file byte for byte as it was, whole, with its backup.
#   bash test_batch_cli.sh <path to duzuva-batch> <source dir>
set -euo pipefail
unset DISPLAY
BATCH=$(readlink -f "$1")
SOURCE_DIR=$(readlink -f "$2")
WORK=$(mktemp -d /tmp/duzuva-batch.XXXXXX)
# A directory without drivers/ works in the user's home of the program.
export HOME="$WORK/home"
unset XDG_DATA_HOME
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "--- $*"; }
ROMS="font.bin spr_even.bin spr_odd.bin tiles.bin"

status_of() { local s=0; "$@" >"$WORK/out" 2>"$WORK/err" || s=$?; echo "$s"; }

[ "$(status_of "$BATCH" --help)" = 0 ] || fail "--help"
grep -q '^Usage: duzuva-batch' "$WORK/out" || fail "--help text"
for args in "" "frobnicate" "export demo" "export demo 1 x.pcx --per-row 0" "info demo --palette 2"; do
  # shellcheck disable=SC2086
  [ "$(status_of "$BATCH" $args)" = 2 ] || fail "status of '$args' is not 2"
  grep -q '^duzuva-batch: ' "$WORK/err" || fail "no message for '$args'"
done
note "help and usage errors"

# Output that cannot be written is a failure, not a success.
s=0; "$BATCH" --help >/dev/full 2>"$WORK/err" || s=$?
[ "$s" = 1 ] || fail "--help into a full device gives status $s"
grep -q '^duzuva-batch: ' "$WORK/err" || fail "no message when standard output cannot be written"
note "standard output that cannot be written"

# The README's two lines, in a copy of the demo.
"$SOURCE_DIR/scripts/demo-dir" "$WORK/readme" >/dev/null
(cd "$WORK/readme" && "$BATCH" export demo 2 sprites.png --per-row 8 >/dev/null &&
  "$BATCH" import demo 2 sprites.png --per-row 8 >/dev/null) || fail "the README example"
note "README example"

# A layout in the emulator's notation becomes a new bank of the driver file,
# which the next run reads; one the model cannot hold changes nothing.
"$SOURCE_DIR/scripts/demo-dir" "$WORK/layout" >/dev/null
(cd "$WORK/layout" && "$BATCH" add-layout demo 0x300 \
  "{ 8,8, RGN_FRAC(1,2), 2, { 0, 8 }, { STEP8(0,1) }, { STEP8(0,16) }, 16*8 }" >/dev/null) || fail "add-layout"
(cd "$WORK/layout" && "$BATCH" info demo) | grep -q '^bank 4: 8x8, 2 planes' || fail "the added bank is not read"
cp "$WORK/layout/drivers/demo.ini" "$WORK/layout.ini"
s=$(cd "$WORK/layout" && status_of "$BATCH" add-layout demo 0 "{ 8,8, 1, 8, {0,1,2,3,4,5,6,7}, {STEP8(0,1)}, {STEP8(0,16)}, 16*8 }")
[ "$s" = 1 ] || fail "an 8-plane layout gives status $s"
grep -q 'Planes must be 1 to 7' "$WORK/err" || fail "no reason for the 8-plane layout"
cmp -s "$WORK/layout/drivers/demo.ini" "$WORK/layout.ini" || fail "a refused layout changed the driver file"
note "add-layout"

# One round trip of every bank of the game in directory $1.
round_trip() {
  local dir=$1 bank
  for bank in 1 2 3; do
    "$BATCH" --dir "$dir" export demo "$bank" "$dir/bank$bank.png" >/dev/null || return 1
    "$BATCH" --dir "$dir" import demo "$bank" "$dir/bank$bank.png" >/dev/null || return 1
  done
}
export -f round_trip
export BATCH

for i in 1 2 3 4 5 6 7 8; do "$SOURCE_DIR/scripts/demo-dir" "$WORK/copy$i" >/dev/null; done
printf '%s\n' "$WORK"/copy{1..8} | xargs -P 8 -I{} bash -c 'round_trip "$1"' _ {} || fail "a parallel run failed"
for i in 1 2 3 4 5 6 7 8; do
  for rom in $ROMS; do
    cmp -s "$WORK/copy$i/demo/$rom" "$SOURCE_DIR/demo/demo/$rom" || fail "copy$i: $rom changed"
    cmp -s "$WORK/copy$i/demo/zeriri/$rom" "$SOURCE_DIR/demo/demo/$rom" || fail "copy$i: no backup of $rom"
  done
done
note "eight parallel runs over eight copies"

# Eight at once on one game: every write goes through a new file and a
# rename, so no ROM file is ever seen cut.
"$SOURCE_DIR/scripts/demo-dir" "$WORK/shared" >/dev/null
"$BATCH" --dir "$WORK/shared" export demo 2 "$WORK/shared/sprites.pcx" >/dev/null
seq 1 8 | xargs -P 8 -I{} "$BATCH" --dir "$WORK/shared" import demo 2 "$WORK/shared/sprites.pcx" >/dev/null \
  || fail "a run on the shared game failed"
for rom in $ROMS; do
  cmp -s "$WORK/shared/demo/$rom" "$SOURCE_DIR/demo/demo/$rom" || fail "shared: $rom not whole"
done
[ -z "$(find "$WORK/shared/demo" -name '*.tmp*' -o -name '.*' -type f)" ] || fail "shared: a new file left behind"
note "eight parallel runs over one copy"

# Patch then apply: an edited bank saved, its patches made, the originals
# put back, and the saved files rebuilt from the patches.
g="$WORK/patched"
"$SOURCE_DIR/scripts/demo-dir" "$g" >/dev/null
"$BATCH" --dir "$g" export demo 3 "$g/tiles.pcx" >/dev/null
python3 - "$g/tiles.pcx" <<'PY'
import sys
# The pixel data of an 8-bit PCX: flip the colour of one run-length byte of
# the first line into another colour of the bank (values 0 to 3).
data = bytearray(open(sys.argv[1], "rb").read())
i = 128
while data[i] >= 0xC0:
    i += 2
data[i] = (data[i] + 1) % 4
open(sys.argv[1], "wb").write(data)
PY
"$BATCH" --dir "$g" import demo 3 "$g/tiles.pcx" >/dev/null || fail "import of the edited tiles"
cmp -s "$g/demo/tiles.bin" "$SOURCE_DIR/demo/demo/tiles.bin" && fail "the edit did not reach tiles.bin"
cp "$g/demo/tiles.bin" "$WORK/saved-tiles.bin"
[ "$(status_of "$BATCH" --dir "$g" patch demo)" = 0 ] || fail "patch: $(cat "$WORK/err")"
grep -qx 'Patch generation complete' "$WORK/out" || fail "patch did not say it completed"
[ -s "$g/demo/razavode/tiles.bin" ] || fail "no patch file for tiles.bin"
cp "$SOURCE_DIR/demo/demo/tiles.bin" "$g/demo/tiles.bin"
[ "$(status_of "$BATCH" --dir "$g" apply demo)" = 0 ] || fail "apply: $(cat "$WORK/err")"
cmp -s "$g/demo/tiles.bin" "$WORK/saved-tiles.bin" || fail "apply did not rebuild the saved tiles.bin"
note "patch then apply rebuilds the saved files"
# The failing statuses: a check that finds a changed ROM file, a bank or a
# palette past the game's range, patches that cannot be read. Each says why
# on standard error and leaves the ROM files as they were.
f="$WORK/failing"
"$SOURCE_DIR/scripts/demo-dir" "$f" >/dev/null
[ "$(status_of "$BATCH" --dir "$f" check demo)" = 0 ] || fail "check without CRC32s"
printf '\n[Crc]\nRom1 = 0x12345678\n' >>"$f/drivers/demo.ini"
[ "$(status_of "$BATCH" --dir "$f" check demo)" = 1 ] || fail "a failed check is not status 1"
grep -qx 'font.bin' "$WORK/out" || fail "the failed check does not name font.bin"
grep -q '^duzuva-batch: .*fails the CRC check' "$WORK/err" || fail "no message for the failed check"
banks=$("$BATCH" --dir "$f" info demo | grep -c '^bank ')
planes=$("$BATCH" --dir "$f" info demo | sed -n 's/^bank 1: [0-9x]*, \([0-9]*\) plane.*/\1/p')
palettes=$("$BATCH" --dir "$f" info demo | grep -c "^palette [0-9]* of $planes plane")
[ "$palettes" -gt 0 ] || fail "info lists no palette for bank 1"
for args in "export demo $((banks + 1)) $f/x.pcx" "csource demo $((banks + 1)) $f/x.c" \
            "export demo 1 $f/x.pcx --palette $((palettes + 1))"; do
  # shellcheck disable=SC2086
  [ "$(status_of "$BATCH" --dir "$f" $args)" = 2 ] || fail "status of '$args' is not 2"
  grep -q '^duzuva-batch: demo has ' "$WORK/err" || fail "no range message for '$args'"
done
[ ! -e "$f/x.pcx" ] && [ ! -e "$f/x.c" ] || fail "a refused export wrote a file"
"$BATCH" --dir "$f" export demo 3 "$f/tiles.pcx" >/dev/null
"$BATCH" --dir "$f" import demo 3 "$f/tiles.pcx" >/dev/null || fail "import that makes the backups"
mkdir -p "$f/demo/razavode"
# Not a patch; a header alone; a record cut after its offset; one cut in its data.
for patch in 'NOT A PATCH' 'PATCH' 'PATCH\000\000\020' 'PATCH\000\000\020\000\002\001'; do
  # shellcheck disable=SC2059
  printf "$patch" >"$f/demo/razavode/tiles.bin"
  [ "$(status_of "$BATCH" --dir "$f" apply demo)" = 1 ] || fail "the broken patch '$patch' is not status 1"
  grep -q '^duzuva-batch: ' "$WORK/err" ||
    fail "no message for the broken patch '$patch'"
  cmp -s "$f/demo/tiles.bin" "$SOURCE_DIR/demo/demo/tiles.bin" || fail "the broken patch '$patch' changed tiles.bin"
done
note "failing statuses"

# identify: a zipped demo set (names in capitals) is named and complete;
# a folder with an unknown file beside it is status 1; no path is status 2.
g=$WORK/identify
mkdir -p "$g/drivers" "$g/roms"
cp "$SOURCE_DIR/demo/drivers/demo.ini" "$g/drivers/"
python3 - "$g" "$SOURCE_DIR/demo/demo" <<'EOF'
import os, sys, zipfile, zlib
g, src = sys.argv[1], sys.argv[2]
names = ["font.bin", "spr_even.bin", "spr_odd.bin", "tiles.bin"]
with open(os.path.join(g, "drivers/demo.ini"), "a") as d:
    d.write("\n[Crc]\n")
    for i, n in enumerate(names):
        d.write("Rom%d = %08x\n" % (i + 1, zlib.crc32(open(os.path.join(src, n), "rb").read())))
with zipfile.ZipFile(os.path.join(g, "roms/demo.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    for n in names:
        z.write(os.path.join(src, n), n.upper())
open(os.path.join(g, "roms/notes.txt"), "w").write("not a ROM file")
EOF
[ "$(status_of "$BATCH" --dir "$g" identify roms/demo.zip)" = 0 ] || fail "identify of the zipped set is not status 0"
grep -q '/roms/demo.zip/TILES.BIN: demo tiles.bin$' "$WORK/out" || fail "identify does not name TILES.BIN"
grep -qx 'demo: complete set' "$WORK/out" || fail "identify does not call the set complete"
[ "$(status_of "$BATCH" --dir "$g" identify roms)" = 1 ] || fail "an unknown file is not status 1"
grep -q '/roms/notes.txt: no game$' "$WORK/out" || fail "identify does not say notes.txt is no game"
[ "$(status_of "$BATCH" --dir "$g" identify)" = 2 ] || fail "identify without a path is not status 2"
note "identify"
echo PASS
