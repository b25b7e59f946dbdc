#!/usr/bin/env bash
# The analog clock on scaled screens (QT_SCALE_FACTOR 1, 1.25, 1.5, 1.75 and 2) in Xvfb:
#  - the round shape is cut in device pixels, row by row the disc of the device size, and every
#    pixel inside it is painted (none shows the black root window behind);
#  - the face is drawn at the device size, not a 1x picture blown up: a 2x dial has detail inside
#    its 2 × 2 pixel blocks that a stretched 1x picture cannot have;
#  - the hands repainted second by second leave the same dial as the moment painted whole (on a
#    fractional scale a repaint that cut device pixels in two would darken the face's smooth
#    edges where the hands pass);
#  - the shape is still cut in device pixels after the window is made anew (stay-on-top switched).
source "$(dirname "$0")/lib.sh"

start_xvfb
dir=$XDG_CONFIG_HOME/pendrel
mkdir -p "$dir"
# An analog Big clock at 100,100 with a white back and face FACE.
config() {
  printf '%s\r\n' "[CLOCK]" "OnTop=-1" "Position-X=100" "Position-Y=100" "Analog=-1" "" \
    "[OPACITY]" "Percentage=100" "" "[FONT]" "BackColor=16777215" "" \
    "[ANALOG]" "ClockSize=Big" "ClockFace=$1" >"$dir/pendrel.cfg"
}

# The square NAME of a screenshot as a grey picture, for the checks in Python.
grey() { /usr/bin/convert "$WORK/$1.png" -crop "$2" +repage -colorspace gray -depth 8 "pgm:$WORK/$1.pgm"; }

# Whether the grey picture NAME (SIDE pixels square, an empty white dial on the black root window)
# shows exactly the disc of SIDE device pixels, painted to its edge; prints the rows that differ.
disc_shape() {
  python3 - "$WORK/$1.pgm" "$2" <<'EOF'
import math, sys
data = open(sys.argv[1], 'rb').read()
side = int(sys.argv[2])
pixels = data[len(data) - side * side:]
centre = side / 2.0
wrong_rows = unpainted = 0
for y in range(side):
    row = pixels[y * side:(y + 1) * side]
    dy = y + 0.5 - centre
    rest = centre * centre - dy * dy
    if rest <= 0:
        want = None
    else:
        half = math.sqrt(rest)
        x0 = max(0, math.floor(centre - half - 0.5) + 1)
        x1 = min(side, math.ceil(centre + half - 0.5))
        want = (x0, x1) if x1 > x0 else None
    lit = [x for x in range(side) if row[x] > 16]
    got = (lit[0], lit[-1] + 1) if lit else None
    if got != want:
        wrong_rows += 1
        print(f"row {y}: shown {got}, disc {want}")
    if want:
        # The outermost pixels of the disc are where a logical mask too small would leave the
        # root window showing; the hands never reach them.
        edge = list(range(want[0], min(want[0] + 3, want[1]))) + list(range(max(want[1] - 3, want[0]), want[1]))
        unpainted += sum(1 for x in edge if row[x] < 250)
if wrong_rows or unpainted:
    print(f"{wrong_rows} rows differ from the disc, {unpainted} edge pixels not white")
    sys.exit(1)
EOF
}

for scale in 1 1.25 1.5 1.75 2; do
  side=$(awk -v s="$scale" 'BEGIN{print int(200 * s + 0.5)}')
  at=$(awk -v s="$scale" 'BEGIN{print int(100 * s + 0.5)}')

  # The shape: an empty face, so the disc is white up to its edge.
  config -1
  QT_SCALE_FACTOR=$scale dial_whole "shape$scale" '2025-03-05 09:12:00'
  [[ "$GEOMETRY" == "$at $at $side $side" ]] || fail "at $scale the window is $GEOMETRY"
  grey "shape$scale" "${side}x${side}+$at+$at"
  disc_shape "shape$scale" "$side" || fail "at $scale the shape is not the device disc"
  pass "at $scale the window is a disc of $side device pixels, painted to its edge"

  # The hands: reached second by second from 09:11:57 and painted whole at 09:12:00, face 0.
  config 0
  QT_SCALE_FACTOR=$scale dial_whole "whole$scale" '2025-03-05 09:12:00'
  QT_SCALE_FACTOR=$scale dial_stepped "stepped$scale" '2025-03-05 09:12:00' 3
  diff=$(changed_pixels "$WORK/whole$scale.png" "$WORK/stepped$scale.png" "${side}x${side}+$at+$at")
  [[ "$diff" == 0 ]] || fail "at $scale, $diff pixels differ between 09:12:00 painted whole and reached second by second"
  pass "at $scale the hands repainted second by second leave the dial painted whole"
done

# Switching "stay on top" makes Qt create the window anew; at 2x the shape is cut in device
# pixels again.
config -1
QT_SCALE_FACTOR=2 start_app -nosplash
win=$(find_clock)
grep -q _NET_WM_STATE_ABOVE <<<"$(xprop -id "$win" _NET_WM_STATE)" || fail "the clock is not on top at start"
open_menu 400 300
# Its first item, "OnTop".
xdotool key --delay 120 Down Return
not_on_top() { ! grep -q _NET_WM_STATE_ABOVE <<<"$(xprop -id "$win" _NET_WM_STATE 2>/dev/null)"; }
wait_for 15 not_on_top || fail "the menu did not switch stay-on-top off"
# The window made anew is shaped and painted shortly after: wait for the disc, not for a time.
device_disc() { screenshot "$WORK/recreated.png"; grey recreated 400x400+200+200; disc_shape recreated 400 >"$WORK/disc.log"; }
wait_for 15 device_disc || fail "after stay-on-top was switched off the shape is not the device disc: $(tail -3 "$WORK/disc.log")"
kill -TERM "$APP_PID"
wait_exit
pass "after stay-on-top is switched off at 2x the window is still the device disc"

# The face at 2x: in a 1x picture stretched to 2x, each 2 × 2 block of pixels is one colour; drawn
# at the device size, the face's edges and marks fall inside the blocks. The blocks with detail in
# the dial with face 0, less those of the empty dial (hands and edge) at the same moment, against
# the edge pixels of the same dial at 1x.
config 0
grey whole1 200x200+100+100
grey whole2 400x400+200+200
grey shape2 400x400+200+200
read -r face empty edges < <(python3 - "$WORK/whole2.pgm" "$WORK/shape2.pgm" "$WORK/whole1.pgm" <<'EOF'
import sys
def load(path, side):
    data = open(path, 'rb').read()
    return data[len(data) - side * side:]
def detailed_blocks(path):
    p = load(path, 400)
    count = 0
    for y in range(0, 400, 2):
        for x in range(0, 400, 2):
            block = (p[y * 400 + x], p[y * 400 + x + 1], p[(y + 1) * 400 + x], p[(y + 1) * 400 + x + 1])
            count += max(block) - min(block) > 48
    return count
def edge_pixels(path):
    p = load(path, 200)
    return sum(1 for y in range(199) for x in range(199)
               if abs(p[y * 200 + x] - p[y * 200 + x + 1]) > 48 or abs(p[y * 200 + x] - p[(y + 1) * 200 + x]) > 48)
print(detailed_blocks(sys.argv[1]), detailed_blocks(sys.argv[2]), edge_pixels(sys.argv[3]))
EOF
)
(( (face - empty) * 5 > edges )) || fail "the 2x face adds $((face - empty)) blocks with detail; the 1x dial has $edges edge pixels"
pass "the 2x face is drawn at its own size ($((face - empty)) blocks with detail for $edges edge pixels at 1x)"

# The face's edges are smoothed at 2x as at 1x: as many grey levels between its dark marks and
# the white dial, not a picture of black and white alone.
read -r levels1 levels2 < <(python3 - "$WORK/whole1.pgm" "$WORK/whole2.pgm" <<'EOF2'
import sys
def levels(path, side):
    data = open(path, 'rb').read()
    return len(set(data[len(data) - side * side:]))
print(levels(sys.argv[1], 200), levels(sys.argv[2], 400))
EOF2
)
((levels2 * 2 >= levels1)) || fail "the 2x face has $levels2 grey levels, the 1x one $levels1: its edges are not smoothed"
pass "the 2x face's edges are smoothed ($levels2 grey levels; $levels1 at 1x)"
