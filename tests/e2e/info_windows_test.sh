#!/usr/bin/env bash
# The About window and the face chooser, opened from the real clock's menu under a window manager:
# each comes up modal in the middle of the screen. About turns from Dutch to English after five
# seconds, its web address goes to the desktop's opener with the user's environment, and its
# "Close" closes it; in the chooser "-->" and OK choose the next face, which the clock keeps and
# saves.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_wm
write_default_config
# The desktop's opener, as About finds it: it notes what it was given.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\n{ echo "ARGS $*"; env; } >"%s/opener.tmp" && mv "%s/opener.tmp" "%s/opener.log"\n' \
  "$WORK" "$WORK" "$WORK" >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
# Started as from a desktop without a session bus and without QT_QPA_PLATFORM: the clock sets both
# for itself.
unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
PATH="$WORK/bin:$PATH" start_app -nosplash
export QT_QPA_PLATFORM=xcb
win=$(find_clock)
read -r x y _ _ < <(window_geometry "$win")

# The client area of a window lies in the middle of the 1024 × 768 screen, under its frame.
check_centred() {
  local name=$1 wx=$2 wy=$3 ww=$4 wh=$5 dx dy
  dx=$((wx + ww / 2 - 512)) dy=$((wy + wh / 2 - 384))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) || fail "$name is off the middle by $dx,$dy"
}

# Whether window $1 is stacked above the clock (the clock stays on top).
above_clock() {
  local clock_index
  clock_index=$(stacking_index "$win")
  ((clock_index >= 0 && $(stacking_index "$1") > clock_index))
}

# Blue (0,0,255) pixels in a part of a screenshot.
blue_pixels() {
  /usr/bin/convert "$1" -crop "$2" +repage -fill white +opaque 'rgb(0,0,255)' -fill black -opaque 'rgb(0,0,255)' \
    -negate -format '%[fx:int(w*h*mean)]' info:
}

# "About" is the item just above "Close".
open_menu $((x + 5)) $((y + 5))
xdotool key --delay 120 Up Up Return
about=$(find_window '^About$')
shown=$(date +%s%N)
read -r ax ay aw ah < <(window_geometry "$about")
[[ "${aw}x$ah" == 159x213 ]] || fail "About is ${aw}x$ah"
check_centred About "$ax" "$ay" "$aw" "$ah"
xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "About is not modal"
wait_for 15 above_clock "$about" || fail "About is below the clock: $(xprop -root _NET_CLIENT_LIST_STACKING)"
wait_for 15 is_active "$about" || fail "About did not get the keyboard: $(xprop -root _NET_ACTIVE_WINDOW)"
offers_close_only "$about" || fail "About offers more than Close: $(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)"
# "Pendrel door" has more blue pixels than "Pendrel by".
title="128x30+$((ax + 16))+$((ay + 16))"
about_drawn() {
  screenshot "$WORK/dutch.png"
  [[ "$(pixel_in "$WORK/dutch.png" $((ax + 3)) $((ay + 3)))" == "255 255 0" ]] &&
    dutch=$(blue_pixels "$WORK/dutch.png" "$title") && ((dutch > 100))
}
wait_for 15 about_drawn || fail "About is not drawn yellow with its blue title"
pass "About: modal, above the clock, active, no minimise or maximise, 159x213, yellow, in the middle of the screen at $ax,$ay"

english=$dutch
in_english() {
  screenshot "$WORK/english.png"
  english=$(blue_pixels "$WORK/english.png" "$title")
  ((english < dutch))
}
wait_for 20 in_english || fail "no switch to English within 20 s: $dutch blue pixels all along"
switched_ms=$((($(date +%s%N) - shown) / 1000000))
((english > 100)) || fail "the English title has only $english blue pixels"
# Seen after the window appeared: the switch, due five seconds after the showing, cannot be seen
# much sooner than that (a slow first look only makes the time seen shorter).
((switched_ms > 3500)) || fail "About switched to English after $switched_ms ms, not five seconds"
pass "Dutch first ($dutch blue pixels in the title), English after $switched_ms ms ($english)"

# The web address, with what the clock set for itself left out of the opener's environment.
xdotool mousemove --sync $((ax + 80)) $((ay + 151)) click 1
wait_for 15 test -f "$WORK/opener.log" || fail "a click on the web address started no opener"
grep -Eqx 'ARGS https://www.corvamet.(com|nl)/' "$WORK/opener.log" || fail "the opener got: $(head -1 "$WORK/opener.log")"
! grep -q '^QT_QPA_PLATFORM=' "$WORK/opener.log" || fail "the opener inherited $(grep '^QT_QPA_PLATFORM=' "$WORK/opener.log")"
! grep -q '^DBUS_SESSION_BUS_ADDRESS=disabled' "$WORK/opener.log" ||
  fail "the opener inherited the clock's own DBUS_SESSION_BUS_ADDRESS"
grep -q '^DISPLAY=' "$WORK/opener.log" || fail "the opener did not get the user's DISPLAY"
pass "the web address goes to the desktop's opener, without the clock's own settings"

xdotool mousemove --sync $((ax + 80)) $((ay + 196)) click 1
wait_closed '^About$' "Close did not close About"
pass "Close closes About"

# Opened again: at the same place. A window manager may minimise a window that offers no minimise
# (xdotool asks openbox to); a modal window that is minimised comes back at once (otherwise the clock would take no click and nothing would
# bring the window back).
open_menu $((x + 5)) $((y + 5))
xdotool key --delay 120 Up Up Return
about=$(find_window '^About$')
read -r bx by _ _ < <(window_geometry "$about")
[[ "$bx,$by" == "$ax,$ay" ]] || fail "About opened at $bx,$by the second time, $ax,$ay the first"
# Waits (a few seconds at most) until the window is minimised; it may be back before xdotool sees it.
timeout 5 xdotool windowminimize --sync "$about" || true
about_back() { xprop -id "$about" WM_STATE 2>/dev/null | grep -q 'window state: Normal' && is_active "$about"; }
wait_for 5 about_back || fail "About stayed minimised: $(xprop -id "$about" WM_STATE)"
# Where it was (openbox animates the way back).
wait_position "$about" "$ax" "$ay"
xdotool mousemove --sync $((bx + 80)) $((by + 196)) click 1
wait_closed '^About$' "Close did not close About the second time"
pass "About opens at the same place again, and comes back when minimised"

# Analog, then its fourth item "Clockface".
open_menu $((x + 5)) $((y + 5))
xdotool key --delay 120 Down Down Right Down Down Down Return
chooser=$(find_window '^Choose Clockface$')
read -r fx fy fw fh < <(window_geometry "$chooser")
[[ "${fw}x$fh" == 251x327 ]] || fail "the chooser is ${fw}x$fh"
check_centred "the chooser" "$fx" "$fy" "$fw" "$fh"
xprop -id "$chooser" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the chooser is not modal"
wait_for 15 above_clock "$chooser" || fail "the chooser is below the clock: $(xprop -root _NET_CLIENT_LIST_STACKING)"
wait_for 15 is_active "$chooser" || fail "the chooser did not get the keyboard: $(xprop -root _NET_ACTIVE_WINDOW)"
offers_close_only "$chooser" || fail "the chooser offers more than Close: $(xprop -id "$chooser" _NET_WM_ALLOWED_ACTIONS)"
pass "face chooser: modal, above the clock, active, no minimise or maximise, 251x327, in the middle of the screen at $fx,$fy"

screenshot "$WORK/face0.png"
xdotool mousemove --sync $((fx + 188)) $((fy + 228)) click 1   # -->
face_changed() {
  screenshot "$WORK/face1.png"
  changed=$(changed_pixels "$WORK/face0.png" "$WORK/face1.png" "200x200+$((fx + 8))+$((fy + 8))")
  [[ ${changed%% *} -gt 100 ]]
}
wait_for 15 face_changed || fail "--> did not change the face ($changed pixels)"
xdotool mousemove --sync $((fx + 125)) $((fy + 308)) click 1   # OK
wait_closed '^Choose Clockface$' "OK did not close the chooser"
pass "--> shows the next face, OK closes the chooser"

# Close, the last item: the clock saves face 1.
open_menu $((x + 5)) $((y + 5))
xdotool key --delay 120 Up Return
wait_exit
[[ "$EXIT_CODE" == 0 ]] || fail "Close: exit $EXIT_CODE"
grep -q '^ClockFace=1' "$XDG_CONFIG_HOME/pendrel/pendrel.cfg" || fail "face not saved: $(grep ClockFace "$XDG_CONFIG_HOME/pendrel/pendrel.cfg")"
pass "the chosen face is kept and saved (ClockFace=1)"
