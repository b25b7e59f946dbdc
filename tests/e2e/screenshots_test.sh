#!/usr/bin/env bash
# The README's pictures are what scripts/make-screenshots makes from the program as it is now: a
# change that shows (a menu item, a face, the digits) fails here until the pictures are made anew
# and committed with it. They are exact renderings of one Qt's style (docs/screenshots/made-with
# names it): on that Qt every pixel is compared; on another one what the pictures show (every item,
# check mark, swatch and hand, each within two pixels of its place), since another Qt may draw a
# submenu a pixel further along.
source "$(dirname "$0")/lib.sh"

SOURCE=${PENDREL_SOURCE_DIR:-$(dirname "$0")/../..}
"$SOURCE/scripts/make-screenshots" "$PENDREL" "$WORK/made" >"$WORK/make.log" 2>&1 ||
  fail "make-screenshots failed: $(tail -5 "$WORK/make.log")"
made_with=$(sed -n 's/^Qt //p' "$SOURCE/docs/screenshots/made-with" 2>/dev/null || true)
[[ -n "$made_with" ]] || fail "docs/screenshots/made-with does not name the Qt that made the pictures"
running=$(qt_version_of "$PENDREL")
[[ -n "$running" ]] || fail "cannot tell which Qt $PENDREL runs on"
for name in digital menu analog; do
  committed=$SOURCE/docs/screenshots/$name.png
  [[ -f "$committed" ]] || fail "docs/screenshots/$name.png is missing"
  if [[ "$running" == "$made_with" ]]; then
    diff=$(changed_pixels "$committed" "$WORK/made/$name.png")
  else
    diff=$(unmatched_pixels "$committed" "$WORK/made/$name.png")
  fi
  [[ "$diff" == 0 ]] ||
    fail "docs/screenshots/$name.png (made with Qt $made_with) differs from what the program shows on Qt $running ($diff pixels): run scripts/make-screenshots and commit the pictures"
done
if [[ "$running" == "$made_with" ]]; then
  pass "the README's three pictures match the program pixel for pixel (Qt $running made them)"
else
  pass "the README's three pictures show what the program shows on Qt $running (Qt $made_with made them)"
fi
