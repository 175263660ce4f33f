# Text runs of the real program: every text byte for byte, exit status 0,
# no window, and no preferences file created or touched.
source "$(dirname "$0")/lib.sh"
unset DISPLAY
# An empty drivers/ keeps the runs in this directory.
mkdir -p "$WORK/drivers"
cd "$WORK"

usage=$'\nUsage:\n    DUZUVA.EXE [ game | -help | -v ]\n\t game     \tload the specified game\n\t -help    \tdisplay this information\n\t -v       \tdisplay version information\n\n    DUZUVA.EXE [ -list | -listhtml | -listfull | -listroms ]\n\t -list    \tlist all of the available drivers\n\t -listhtml\tlist all of the available drivers in html format\n\t -listfull\tlist all of the drivers with extra info\n\t -listroms\tlist all of the drivers\' required roms\n'

run() {
  local status=0
  "$DUZUVA_BIN" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" </dev/null || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status for: $*"
  [ ! -e duzuva.ini ] || fail "duzuva.ini created by: $*"
}

set -f
for args in "-help" "-h" "-?" "-x" "-LIST" "-listFULL" "--help" "a b" "-v -v"; do
  # shellcheck disable=SC2086
  run $args
  cmp -s "$WORK/out.txt" <(printf '%s' "$usage") || { diff <(printf '%s' "$usage") "$WORK/out.txt" >&2; fail "usage text for: $args"; }
done
set +f
note "usage text exact"

credits_head=$'Duzuva v1.1.2  (24 Mar 1999)\n\n'
for args in "-v" "--version"; do
  run "$args"
  out=$(cat "$WORK/out.txt"; echo x)
  out=${out%x}
  [[ "$out" == "$credits_head"* ]] || fail "credits do not come first for $args"
  # The version text follows the credits.
  tail_text=${out#*$'\n\n\thttps://duzuva.example.org/\n\n'}
  [[ "$tail_text" =~ ^$'\n'"Duzuva v1.1.2  (24 Mar 1999)"$'\n\tBuilt: '[A-Z][a-z]{2}\ [\ 0-9][0-9]\ [0-9]{4},\ [0-9]{2}:[0-9]{2}:[0-9]{2}\ using:$'\n\t       Allegro v'[0-9.]+\ \(.+\)$'\n\t       '.+\ v.+\ \([0-9]{8}\)$'\n\t       '.+$'\n'$ ]] \
    || { printf '%s' "$tail_text" | cat -A >&2; fail "version text for $args"; }
done
note "credits then version"

# Printed credits end an editor run too; check their shape once here.
run -v
grep -q $'^Written by:$' "$WORK/out.txt" || fail "credits lack the authors"
grep -q $'^\t\t\t   THANKS!$' "$WORK/out.txt" || fail "credits lack THANKS"
grep -q $'^\tAll of those who wrote the original games.$' "$WORK/out.txt" || fail "credits lack the last thanks"
grep -q $'^Need help?  Have suggestions?  Want the latest version?  Want$' "$WORK/out.txt" || fail "credits lack the help lines"

# A text run leaves an existing preferences file alone.
printf '[System]\nH_Res = 640\n' > duzuva.ini
before=$(stat -c '%Y %s' duzuva.ini; md5sum < duzuva.ini)
sleep 1
"$DUZUVA_BIN" -list >/dev/null </dev/null
"$DUZUVA_BIN" -v >/dev/null </dev/null
after=$(stat -c '%Y %s' duzuva.ini; md5sum < duzuva.ini)
[ "$before" = "$after" ] || fail "a text run touched duzuva.ini"
note "text runs leave duzuva.ini alone"

# An editor run where no screen mode can be set (no display at all): the
# message, the preferences saved with 320x240, the credits, exit status 0.
mkdir -p "$WORK/nomode/drivers" && cd "$WORK/nomode"
printf '[System]\nH_Res = 640\nV_Res = 480\n' > duzuva.ini
status=0
"$DUZUVA_BIN" somegame >"$WORK/out.txt" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || fail "exit status $status without a display"
head -n 1 "$WORK/out.txt" | grep -qx 'Unable to select graphics mode' || fail "no 'Unable to select graphics mode'"
grep -q '^Written by:$' "$WORK/out.txt" || fail "no credits after a failed mode"
grep -qx 'H_Res = 320' duzuva.ini && grep -qx 'V_Res = 240' duzuva.ini || fail "320x240 not saved"
note "no graphics mode"
echo PASS
