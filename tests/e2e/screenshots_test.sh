#!/usr/bin/env bash
# The README's pictures are what scripts/make-screenshots makes from the program as it is now: a
# change that shows (a menu item, a face, the digits) fails here until the pictures are made anew
# and committed with it.
source "$(dirname "$0")/lib.sh"

SOURCE=${PENDREL_SOURCE_DIR:-$(dirname "$0")/../..}
"$SOURCE/scripts/make-screenshots" "$PENDREL" "$WORK/made" >"$WORK/make.log" 2>&1 ||
  fail "make-screenshots failed: $(tail -5 "$WORK/make.log")"
for name in digital menu analog; do
  committed=$SOURCE/docs/screenshots/$name.png
  [[ -f "$committed" ]] || fail "docs/screenshots/$name.png is missing"
  diff=$(changed_pixels "$committed" "$WORK/made/$name.png")
  [[ "$diff" == 0 ]] ||
    fail "docs/screenshots/$name.png differs from what the program shows now ($diff pixels): run scripts/make-screenshots and commit the pictures"
done
pass "the README's three pictures match the program"
