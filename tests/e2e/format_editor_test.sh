#!/usr/bin/env bash
# The format editor with the real clock in Xvfb: "Format Date/Time" from the menu opens it in the
# middle of the screen; tokens dragged with real mouse events build "dddd yyyy" (a second
# day-of-week token is refused, a token dropped on a box adds nothing), Copy and OK store it with the time format picked from the list,
# the clock's text takes the new time format at its next tick, and closing the clock saves both.
source "$(dirname "$0")/lib.sh"

start_xvfb
write_default_config
# At 09:26 "h:mm am/pm" ("9:26 am") is narrower than "hh:mm:ss" ("09:26:00"); at 10:26 it would not be.
set_clock '2025-03-05 09:26:00'
start_app -nosplash
win=$(find_clock)
wait_tick "$win"
settle "$win"
read -r x y w h <<<"$SETTLED"

# The menu item is found by its icon (the broom's yellow), wherever the enabled items put it.
open_menu $((x + 5)) $((y + 5))
screenshot "$WORK/menu.png"
read -r ix iy < <(/usr/bin/convert "$WORK/menu.png" -crop "40x300+$((x + 5))+$((y + 5))" +repage txt:- |
  awk -F'[,:]' '/#E8C050/ {print $1, $2; exit}')
[[ -n "$iy" ]] || fail "no \"Format Date/Time\" item in the menu"
xdotool mousemove --sync $((x + 5 + ix + 40)) $((y + 5 + iy)) click 1
editor=$(find_window '^Format Date and Time$')
read -r ex ey ew eh < <(window_geometry "$editor")
[[ "$ew $eh" == "493 303" ]] || fail "editor is ${ew}x${eh}"
[[ "$ex $ey" == "$(((1024 - 493) / 2)) $(((768 - 303) / 2))" ]] || fail "editor at $ex,$ey, not centred"
pass "the menu opens the editor, 493 x 303 in the middle of the screen"

# Places inside the dialog. The date format box sits at 7,16; its client area starts 3,19 inside
# it (the title above the frame), and so do the token boxes' client areas.
client_x=$((ex + 7 + 3)) client_y=$((ey + 16 + 19))
token_at() {  # $1 $2: the token box's place in the client area; $3 $4: the label's place in it
  echo $((client_x + $1 + 3 + $3 + 6)) $((client_y + $2 + 19 + $4 + 6))
}
read -r dddd_x dddd_y < <(token_at 8 0 16 0)
read -r ddd_x ddd_y < <(token_at 8 0 16 24)
read -r yyyy_x yyyy_y < <(token_at 280 0 16 0)
builder_x=$((client_x + 8 + 216)) builder_y=$((client_y + 72 + 19))
copy_x=$((client_x + 256 + 30)) copy_y=$((client_y + 116 + 30))

# A real drag: press on the label, move in steps to the target, release. The pauses pace it as a
# hand does: the drop target answers each position through the X drag-and-drop exchange, which
# nothing outside the program can watch, and a refused drag shows nothing to wait for.
drag_token() {  # $1 $2: from; $3 $4: to
  xdotool mousemove --sync "$1" "$2" mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5; do
    xdotool mousemove --sync $(($1 + ($3 - $1) * step / 5)) $(($2 + ($4 - $2) * step / 5))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.3
}
read -r mmmm_x mmmm_y < <(token_at 152 0 16 0)
year_box_x=$((client_x + 280 + 40)) year_box_y=$((client_y + 65))
drag_token "$dddd_x" "$dddd_y" "$builder_x" "$builder_y"
drag_token "$ddd_x" "$ddd_y" "$builder_x" "$builder_y"        # locked by "dddd": no drag starts
drag_token "$mmmm_x" "$mmmm_y" "$year_box_x" "$year_box_y"    # a box takes the drop, adds nothing
drag_token "$yyyy_x" "$yyyy_y" "$builder_x" "$builder_y"

# Copy, the last time format of the list by the mouse wheel, OK.
xdotool mousemove --sync "$copy_x" "$copy_y" click 1
sleep 0.2
xdotool mousemove --sync $((ex + 7 + 68)) $((ey + 248 + 11)) click --repeat 6 --delay 60 5
sleep 0.2
screenshot "$WORK/editor.png"
xdotool mousemove --sync $((ex + 328 + 37)) $((ey + 272 + 12)) click 1
wait_closed '^Format Date and Time$' "OK left the editor open"
pass "dragged, copied and confirmed"

# "h:mm am/pm" is shorter than "hh:mm:ss": the clock narrows at its next tick.
narrower() { read -r _ _ w2 _ < <(window_geometry "$win"); [[ $w2 -lt $w ]]; }
wait_for 15 narrower || fail "the clock kept its width $w after the time format changed"
pass "the clock shows the new time format (width $w -> $w2)"

read -r x y w h < <(window_geometry "$win")
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
wait_exit
[[ "$EXIT_CODE" == 0 ]] || fail "exit code $EXIT_CODE"
cfg=$XDG_CONFIG_HOME/pendrel/pendrel.cfg
grep -q $'^Date=dddd yyyy\r$' "$cfg" || fail "saved date format: $(grep '^Date=' "$cfg" | cat -A)"
grep -q $'^Time=h:mm am/pm\r$' "$cfg" || fail "saved time format: $(grep '^Time=' "$cfg" | cat -A)"
pass "saved Date=dddd yyyy and Time=h:mm am/pm"
