#!/usr/bin/env bash
# The real clock in Xvfb: found by its caption, frameless, on top, 75 % opaque, with its icon,
# shaped, ticking; a double-click ends it with code 0 and a TERM signal (the session's end) too,
# both saving.
source "$(dirname "$0")/lib.sh"

start_xvfb
write_default_config
start_app -nosplash
win=$(find_clock)
pass "window frmPendrel found ($win)"

props=$(xprop -id "$win")
grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x1, 0x0' <<<"$props" || fail "not frameless: $(grep MOTIF <<<"$props")"
grep -q '_NET_WM_STATE_ABOVE' <<<"$props" || fail "not on top: $(grep '_NET_WM_STATE(' <<<"$props")"
grep -q '_NET_WM_WINDOW_OPACITY(CARDINAL) = 3217014719' <<<"$props" || fail "opacity: $(grep OPACITY <<<"$props")"
pass "frameless, on top, opacity 191"
# The task bar and the window switcher show the program's own icon, not Qt's.
for size in 16 32 48; do
  grep -q "Icon ($size x $size)" <<<"$props" || fail "no $size-pixel window icon: $(grep -o 'Icon ([0-9 x]*)' <<<"$props" | tr '\n' ' ')"
done
pass "the window carries the program's icon at 16, 32 and 48 pixels"

# Place, size and shape, once the shape has followed the text's size.
settle "$win"
read -r x y w h <<<"$SETTLED"
shape=$(shape_extents "$win")
[[ "$x $y" == "60 5" ]] || fail "position $x,$y, expected 60,5"
[[ $w -gt 20 && $h -gt 10 ]] || fail "size ${w}x${h}"
pass "at 60,5, ${w}x${h}, shape $shape"

# The time is drawn: dark text pixels on the light background, and the picture changes each second.
wait_tick "$win"
crop="${w}x${h}+${x}+${y}"
dark=$(/usr/bin/convert "$WORK/tick-before.png" -crop "$crop" +repage -colorspace gray -threshold 50% -format '%[fx:int(w*h*(1-mean))]' info:)
[[ $dark -gt 20 ]] || fail "no text drawn ($dark dark pixels)"
pass "time drawn ($dark dark pixels) and ticking"

# Switching stay-on-top off from the menu keeps the place, the opacity and the shape.
open_menu $((x + 5)) $((y + 5))
xdotool key --delay 120 Down Return
# Qt makes the window anew: look it up until the one found is no longer on top.
not_on_top() { win=$(find_clock); ! xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
wait_for 15 not_on_top || fail "still on top after OnTop was switched off"
props=$(xprop -id "$win")
grep -q '_NET_WM_WINDOW_OPACITY(CARDINAL) = 3217014719' <<<"$props" || fail "opacity lost: $(grep OPACITY <<<"$props")"
same_window() {
  read -r x2 y2 w2 h2 < <(window_geometry "$win")
  [[ "$x2 $y2 $w2 $h2" == "$x $y $w $h" && "$(shape_extents "$win")" == "$shape" ]]
}
wait_for 15 same_window ||
  fail "window moved, resized or lost its shape: $x2 $y2 $w2 $h2, shape $(shape_extents "$win")"
pass "OnTop switched off at run time: same place, opacity and shape"

# A double-click on the time ends the program with code 0 and saves.
rm -f "$XDG_CONFIG_HOME/pendrel/pendrel.cfg"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
wait_exit
[[ "$EXIT_CODE" == 0 ]] || fail "double-click: exit $EXIT_CODE"
[[ -f "$XDG_CONFIG_HOME/pendrel/pendrel.cfg" ]] || fail "double-click: settings not saved"
pass "double-click closes with exit code 0 and saves"

# TERM, as the session's end sends it, closes the clock as its menu's Close does: saved, exit 0.
start_app -nosplash
win=$(find_clock)
read -r x y w h < <(window_geometry "$win")
xdotool mousemove --sync $((x + 5)) $((y + 5)) mousedown 1 mousemove --sync $((x + 45)) $((y + 45)) mouseup 1
wait_position "$win" $((x + 40)) $((y + 40))
kill -TERM "$APP_PID"
wait_exit
[[ "$EXIT_CODE" == 0 ]] || fail "TERM: exit $EXIT_CODE"
grep -q "^Position-X=$((x + 40))"$'\r'"\$" "$XDG_CONFIG_HOME/pendrel/pendrel.cfg" ||
  fail "TERM did not save the new place: $(grep Position "$XDG_CONFIG_HOME/pendrel/pendrel.cfg")"
pass "TERM saves the settings and ends the program with exit code 0"

# An error report's Cancel ends the program at once, without saving.
printf '%s\r\n' "[CLOCK]" "Position-X=10" "Position-Y=10" "[FORMAT]" "Date=day" >"$XDG_CONFIG_HOME/pendrel/pendrel.cfg"
cp "$XDG_CONFIG_HOME/pendrel/pendrel.cfg" "$WORK/bad.cfg"
start_app -nosplash
answer_box Escape
wait_exit
[[ "$EXIT_CODE" != 0 && "$EXIT_CODE" != timeout ]] || fail "Cancel: exit $EXIT_CODE"
cmp "$XDG_CONFIG_HOME/pendrel/pendrel.cfg" "$WORK/bad.cfg" || fail "Cancel saved the settings"
pass "Cancel in the error report ends the program (exit $EXIT_CODE) without saving"
