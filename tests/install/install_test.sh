#!/usr/bin/env bash
# `cmake --install` into a scratch DESTDIR: exactly the expected files with the expected modes, a
# valid menu entry whose icon and command are installed with it, a valid AppStream file, a man
# page without warnings that names every switch the program reads, a changelog of this version;
# then the uninstall removes all of it.
#
#   tests/install/install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail

BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
VERSION=$3
APP_ID=com.corvamet.Pendrel
WORK=$(mktemp -d /tmp/pendrel-install.XXXXXX)
DEST=$WORK/dest
MANIFEST=$BUILD/install_manifest.txt

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# The install writes its list of files into the build folder; a real install's list is put back
# afterwards, so that `make uninstall` still removes that install.
[[ -f "$MANIFEST" ]] && cp -p "$MANIFEST" "$WORK/manifest.saved"
restore() {
  if [[ -f "$WORK/manifest.saved" ]]; then cp -p "$WORK/manifest.saved" "$MANIFEST"; else rm -f "$MANIFEST"; fi
  rm -rf "$WORK"
}
trap restore EXIT

DESTDIR=$DEST cmake --install "$BUILD" --prefix /usr --strip >"$WORK/install.log" ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"

# Exactly these files and modes; no stray folder of our own.
actual=$(cd "$DEST" && find . \( -type f -o -type l \) -printf '%m %p\n' | sort -k2)
expected="755 ./usr/bin/pendrel
644 ./usr/share/applications/$APP_ID.desktop
644 ./usr/share/doc/pendrel/changelog.gz
644 ./usr/share/doc/pendrel/copyright
644 ./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
644 ./usr/share/man/man1/pendrel.1.gz
644 ./usr/share/metainfo/$APP_ID.metainfo.xml"
[[ "$actual" == "$expected" ]] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"
pass "the seven files, with their modes"

# The built program, stripped: the same code and read-only data.
for section in .text .rodata; do
  objcopy -O binary --only-section=$section "$BUILD/pendrel" "$WORK/built$section"
  objcopy -O binary --only-section=$section "$DEST/usr/bin/pendrel" "$WORK/installed$section"
  cmp -s "$WORK/built$section" "$WORK/installed$section" || fail "the installed program is not the built one ($section)"
done

# The menu entry: valid, in the categories of a clock, starting the installed program with the
# installed icon.
desktop=$DEST/usr/share/applications/$APP_ID.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate has remarks: $out"
entry() { sed -n "/^\[Desktop Entry\]/,/^\[/{s/^$1=//p}" "$desktop"; }
[[ "$(entry Categories)" == "Utility;Clock;" ]] || fail "categories: $(entry Categories)"
exec_line=$(entry Exec)
[[ -x "$DEST/usr/bin/${exec_line%% *}" ]] || fail "Exec=$exec_line does not start an installed program"
[[ "$(entry Icon)" == "$APP_ID" ]] || fail "Icon=$(entry Icon), not the installed icon $APP_ID"
pass "desktop-file-validate: clean; Exec and Icon name installed files"

# The icon: an SVG whose picture is square, as icon themes expect.
icon=$DEST/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
grep -q '<svg[^>]*viewBox="0 0 128 128"' "$icon" || fail "the icon is not a square SVG"

# AppStream: valid, and pointing at the menu entry.
metainfo=$DEST/usr/share/metainfo/$APP_ID.metainfo.xml
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
  fail "the AppStream file does not launch $APP_ID.desktop"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "no AppStream release $VERSION"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the AppStream file names no MIT licence"
[[ $(grep -c "<image>.*/docs/screenshots/[a-z]*\.png</image>" "$metainfo") == 2 ]] ||
  fail "the AppStream file does not show the README's two pictures"
for picture in $(sed -n 's|.*<image>.*/\(docs/screenshots/[a-z]*\.png\)</image>|\1|p' "$metainfo"); do
  [[ -f "$SOURCE/$picture" ]] || fail "the AppStream screenshot $picture is not in the repository"
done
copyright=$DEST/usr/share/doc/pendrel/copyright
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable form"
grep -q '^License: MIT$' "$copyright" || fail "copyright names no MIT licence"
# make install strips the program, as the package does.
sections=$(readelf -S -W "$DEST/usr/bin/pendrel")
! grep -qE '\.(symtab|debug_info) ' <<<"$sections" || fail "the installed program is not stripped"
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  pass "appstreamcli validate: clean"
else
  echo "skipped: appstreamcli is not installed (package appstream)"
fi

# The man page: no warnings from man or groff, the usual sections, and every switch that the
# program's code asks for.
page=$DEST/usr/share/man/man1/pendrel.1.gz
gzip -t "$page" || fail "the man page is not a gzip file"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
[[ -z "$warnings" ]] || fail "man page warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
for section in NAME SYNOPSIS OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "$section" <<<"$text" || fail "the man page has no $section section"
done
switches=$(grep -rhoE 'hasSwitch\(arguments, "[A-Za-z]+"\)' --include='*.cpp' --include='*.h' \
             --exclude-dir=tests --exclude-dir=bench --exclude-dir=fuzz --exclude-dir='build*' \
             "$SOURCE" | sed -E 's/.*"(.*)".*/\1/' | sort -u)
[[ -n "$switches" ]] || fail "found no switch in the program's code"
for name in $switches; do
  grep -qE "^ +-$name\b" <<<"$text" || fail "the man page does not explain -$name"
done
for option in --help --version; do
  grep -qE -- "^ +(-[a-z], )?$option\b" <<<"$text" || fail "the man page does not explain $option"
done
pass "man page: no warnings, all sections, the switches $(echo $switches), --help and --version"

# The changelog: this version, and a date line that agrees with the release date of the man page.
changelog=$DEST/usr/share/doc/pendrel/changelog.gz
head_line=$(gzip -dc "$changelog" | head -1)
[[ "$head_line" == "pendrel ($VERSION) "* ]] || fail "changelog starts with: $head_line"
man_date=$(gzip -dc "$page" | sed -n 's/^\.TH PENDREL 1 "\([0-9-]*\)".*/\1/p')
stamp=$(gzip -dc "$changelog" | sed -n 's/^ -- .*>  //p' | head -1)
[[ "$(date -u -d "$stamp" +%F)" == "$man_date" ]] || fail "changelog date $stamp, man page date $man_date"
[[ "$(date -u -R -d "$stamp")" == "$stamp" ]] || fail "the changelog date is not a valid RFC 2822 date: $stamp"
pass "changelog of $VERSION, dated $man_date like the man page"

# The uninstall removes every file and the program's own folder, and then the list of files too.
# Without the install's DESTDIR it finds none of them and keeps the list.
mkdir -p "$WORK/elsewhere"
if DESTDIR=$WORK/elsewhere cmake -DMANIFEST="$MANIFEST" -P "$SOURCE/cmake/Uninstall.cmake" >/dev/null 2>&1; then
  fail "an uninstall from the wrong DESTDIR succeeded"
fi
[[ -f "$MANIFEST" ]] || fail "an uninstall from the wrong DESTDIR removed the list of files"
DESTDIR=$DEST cmake -DMANIFEST="$MANIFEST" -P "$SOURCE/cmake/Uninstall.cmake" >"$WORK/uninstall.log" ||
  fail "uninstall failed: $(cat "$WORK/uninstall.log")"
left=$(cd "$DEST" && find . \( -type f -o -type l \))
[[ -z "$left" ]] || fail "left after the uninstall: $left"
[[ ! -e "$DEST/usr/share/doc/pendrel" ]] || fail "the doc folder is left after the uninstall"
[[ ! -e "$MANIFEST" ]] || fail "the list of files is left after the uninstall"
pass "uninstall removed everything"
