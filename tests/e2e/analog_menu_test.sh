#!/usr/bin/env bash
# The real clock's menu in Xvfb: a right-click opens it, "Analog > On" makes the window a round
# 200 × 200 dial, and at a fixed moment the hands end where they should, in their colours.
source "$(dirname "$0")/lib.sh"

start_xvfb
dir=$XDG_CONFIG_HOME/pendrel
mkdir -p "$dir"
# White back colour and an empty dial (a negative face number), so only the hands are drawn.
printf '%s\r\n' "[CLOCK]" "OnTop=-1" "Position-X=100" "Position-Y=100" "Analog=0" "" \
  "[OPACITY]" "Percentage=100" "" "[FONT]" "BackColor=16777215" "" \
  "[ANALOG]" "ClockSize=Big" "ClockFace=-1" >"$dir/pendrel.cfg"

# 15:47:12 frozen; the timers keep their own (real) monotonic clock.
start_app_at '2025-03-05 15:47:12' -nosplash
win=$(find_clock)
read -r x y w h < <(window_geometry "$win")

# Right-click opens the menu beside the pointer.
open_menu $((x + 5)) $((y + 5))
pass "right-click opens the menu"

# OnTop, Analog, then its first item "On".
xdotool key --delay 120 Down Down Right Return
analog_window() { read -r x y w h < <(window_geometry "$win"); [[ "${w}x${h}" == 200x200 ]]; }
wait_for 15 analog_window || fail "analog window is ${w}x${h}"
steady_dial dial "$win"
[[ "$x $y" == "100 100" ]] || fail "the window moved to $x,$y"
shape=$(shape_extents "$win")
[[ "$shape" == "200x200+0+0" ]] || fail "shape extents $shape"
px() { pixel_in "$WORK/dial.png" "$@"; }
# Outside the circle the (black) root window shows; inside, the white back colour.
[[ $(px $((x + 1)) $((y + 1))) == "0 0 0" ]] || fail "corner is not cut away: $(px $((x + 1)) $((y + 1)))"
[[ $(px $((x + 198)) $((y + 198))) == "0 0 0" ]] || fail "corner is not cut away"
[[ $(px $((x + 100)) $((y + 30))) == "255 255 255" ]] || fail "inside of the dial: $(px $((x + 100)) $((y + 30)))"
pass "round dial of 200 × 200 at 100,100"

# Hand ends at 15:47:12 on the big dial: hour (137,114), minute (41,88), second (176,75).
# Look one or two pixels back from each end towards the centre.
check_hand() {
  local name=$1 ex=$2 ey=$3 want=$4 found=
  for t in 1 2 3; do
    local px_=$(( x + ex + (100 - ex) * t / 40 )) py_=$(( y + ey + (100 - ey) * t / 40 ))
    for ox in -1 0 1; do for oy in -1 0 1; do
      [[ $(px $((px_ + ox)) $((py_ + oy))) == "$want" ]] && found=1
    done; done
  done
  [[ -n "$found" ]] || fail "$name hand not found near ($ex,$ey) in colour $want"
}
check_hand hour 137 114 "0 128 0"
check_hand minute 41 88 "0 0 255"
check_hand second 176 75 "255 0 0"
pass "hands end at their points in their colours"

kill -TERM "$APP_PID"
wait_exit
