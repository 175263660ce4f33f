# The Debian package as a user gets it: built by CPack from the build tree,
# checked by lintian, its file list, Depends, manual pages and desktop entry,
# then unpacked into a scratch root and run from an empty directory by a new
# user: the listings show the pack, the batch program reads the demo game,
# and the editor opens the demo on a private X server and leaves by Exit.
#
# Run as: bash test_package.sh <build dir> <source dir>
BUILD_DIR=$(readlink -f "$1")
set -- "$BUILD_DIR/duzuva" "$2"
source "$(dirname "$0")/../e2e/lib.sh"

# The package.
(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$WORK"/pkg/duzuva_*.deb)
[ -f "$deb" ] || fail "no .deb made"
note "package $(basename "$deb")"

# lintian: no errors; what it warns of is printed for the record.
lintian --allow-root "$deb" >"$WORK/lintian.txt" 2>&1 || true
grep -v '^running with root' "$WORK/lintian.txt" || true
! grep -q '^E:' "$WORK/lintian.txt" || fail "lintian reports errors"
note "lintian: no errors"

# Control fields.
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "Section is not graphics"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in liballegro4.4 libloadpng4.4 libpng16-16 libx11-6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
# zlib only when the programs link it themselves (the CRC32s now come from
# libdeflate; libpng and libzip bring zlib with their own dependencies).
if readelf -d "$BUILD_DIR/duzuva" | grep -q 'NEEDED.*libz\.so'; then
  [[ "$depends" == *zlib1g* ]] || fail "the program links zlib but Depends lacks zlib1g: $depends"
fi
# Every library the programs really link is a dependency (libzip among them once linked).
if ldd "$BUILD_DIR/duzuva" | grep -q 'libzip\.so'; then
  [[ "$depends" == *libzip* ]] || fail "the program links libzip but Depends lacks it: $depends"
fi
[ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ] || fail "no extended description"
note "Depends: $depends"

# The files, all under /usr, in their places.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$WORK/files.txt"
! grep -v '^/usr/' "$WORK/files.txt" | grep -qv '^/$' || fail "files outside /usr: $(grep -v '^/usr/' "$WORK/files.txt")"
for f in /usr/bin/duzuva /usr/bin/duzuva-batch \
         /usr/share/duzuva/drivers/demo.ini /usr/share/duzuva/drivers/pacman.ini \
         /usr/share/duzuva/txt/readme.txt /usr/share/duzuva/demo/font.bin \
         /usr/share/man/man1/duzuva.1.gz /usr/share/man/man1/duzuva-batch.1.gz \
         /usr/share/applications/duzuva.desktop \
         /usr/share/icons/hicolor/16x16/apps/duzuva.png /usr/share/icons/hicolor/32x32/apps/duzuva.png \
         /usr/share/icons/hicolor/48x48/apps/duzuva.png /usr/share/icons/hicolor/128x128/apps/duzuva.png \
         /usr/share/icons/hicolor/256x256/apps/duzuva.png \
         /usr/share/doc/duzuva/copyright /usr/share/doc/duzuva/changelog.gz /usr/share/doc/duzuva/README.md; do
  grep -qx "$f" "$WORK/files.txt" || fail "the package lacks $f"
done
note "file list"

# Unpacked as dpkg would install it, into a scratch root.
ROOT="$WORK/root"
dpkg -x "$deb" "$ROOT"
for size in 16 32 48 128 256; do
  identify -format '%wx%h' "$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/duzuva.png" | grep -qx "${size}x${size}" ||
    fail "the ${size}px icon is not ${size}x${size}"
done
for page in duzuva duzuva-batch; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$ROOT/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings for $page: $warnings"
done
desktop-file-validate "$ROOT/usr/share/applications/duzuva.desktop" || fail "the desktop entry is not valid"
grep -qx 'Categories=Graphics;2DGraphics;RasterGraphics;' "$ROOT/usr/share/applications/duzuva.desktop" ||
  fail "the desktop entry's categories"
note "man pages, desktop entry, icons"

# A new user, an empty directory.
export HOME="$WORK/newuser"
mkdir -p "$HOME" "$WORK/anywhere"
cd "$WORK/anywhere"
"$ROOT/usr/bin/duzuva" -listfull >"$WORK/list.txt" </dev/null || fail "duzuva -listfull failed"
grep -q 'pacman' "$WORK/list.txt" || fail "-listfull does not list the pack"
grep -q 'demo' "$WORK/list.txt" || fail "-listfull does not list the demo"
data="$HOME/.local/share/duzuva"
[ "$(stat -c %a "$data")" = 700 ] || fail "the user's home of the program is not private"
"$ROOT/usr/bin/duzuva-batch" info demo >"$WORK/info.txt" 2>&1 || { cat "$WORK/info.txt" >&2; fail "duzuva-batch info demo failed"; }
grep -q 'Duzuva Demo' "$WORK/info.txt" || fail "duzuva-batch info does not describe the demo"
cmp -s "$data/roms/demo/font.bin" "$ROOT/usr/share/duzuva/demo/font.bin" || fail "the demo game was not copied into roms/"
# A picture named relative to where the user is lands there.
"$ROOT/usr/bin/duzuva-batch" export demo 1 font.pcx >/dev/null 2>&1 || fail "duzuva-batch export failed"
[ -s "$WORK/anywhere/font.pcx" ] || fail "the exported picture is not in the user's directory"
ls -A "$WORK/anywhere" | grep -qvx 'font.pcx' && fail "a run left files in the user's directory"
note "listings and batch runs from an empty directory"

start_x
DUZUVA_BIN="$ROOT/usr/bin/duzuva"
start_app demo
wait_screen 20 installed-demo text 265 129 "01/03" || fail "the installed editor did not open the demo"
key alt+f
key x
key x  # the exit question, when a game is open
wait_exit 10
[ -f "$data/duzuva.ini" ] || fail "the editor's preferences are not in the user's home"
[ ! -e "$WORK/anywhere/duzuva.ini" ] || fail "the editor wrote duzuva.ini into the directory it was started in"
note "the installed editor opens the demo and exits"
echo PASS
