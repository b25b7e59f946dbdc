#!/usr/bin/env bash
# Starts in quick succession, as a session start or a user's quick restart makes them: a first
# start without a settings file, closed by a double-click on the time, then a start at once with
# a prepared file full of oddities. Every start shows its window within ten seconds and ends with
# code 0; none aborts. STARTUP_PAIRS sets how many pairs: 25 by default, to keep the suite short;
# 100 when run by hand.
# The X server resets whenever its last client leaves, as a plain X server does: the clock is then
# often the only client, and a start that connects while the server resets (after the first
# clock's exit, or after a connection of the clock's own) must wait for it, not abort.
source "$(dirname "$0")/lib.sh"

PAIRS=${STARTUP_PAIRS:-25}
start_xvfb --resetting
dir=$XDG_CONFIG_HOME/pendrel
prepared() {
  printf '%s\r\n' "[clock]" "ontop=1" "; a comment" "unknown=7" "Position-X=40" "Position-Y=30" "" \
    "[font]" "Name=DejaVu Sans" "   Size=20   " "Style=bold, italic" "" \
    "[opacity]" "Percentage= 50 " "" "[analog]" "ClockSize=big" "ClockFace=4" "" \
    "[alarm]" "Sound=Alarm05" "Text=\"quoted\"" "" "[format]" "Date=DDDD D MMMM" "Time=HH:MM AM/PM" "" \
    "[Unknown]" "x=y"
}

# Starts the clock and waits until its window shows or the program has ended; fails when it ended
# (an abort, exit 134) or showed nothing within ten seconds.
start_and_show() {
  local what=$1 id=
  start_app -nosplash
  shown_or_ended() {
    id=$(xdotool search --onlyvisible --name '^frmPendrel$' 2>/dev/null | head -1 || true)
    [[ -n "$id" ]] || ! kill -0 "$APP_PID" 2>/dev/null
  }
  wait_for 10 shown_or_ended || fail "$what: no window within 10 s"
  if [[ -z "$id" ]]; then
    wait_exit
    fail "$what: ended with code $EXIT_CODE before showing a window: $(tail -3 "$WORK/app.log")"
  fi
  CLOCK=$id
}

for pair in $(seq "$PAIRS"); do
  rm -rf "$dir"
  start_and_show "pair $pair, first start"
  # Clicked once it runs (it has ticked), with the pointer brought to it afresh.
  wait_tick "$CLOCK"
  read -r x y _ _ < <(window_geometry "$CLOCK")
  xdotool mousemove --sync 0 0 mousemove --sync $((x + 8)) $((y + 8)) click --repeat 2 --delay 80 1
  wait_exit
  [[ "$EXIT_CODE" == 0 ]] || fail "pair $pair, first start: the double-click ended it with $EXIT_CODE"
  [[ -f "$dir/pendrel.cfg" ]] || fail "pair $pair: the first start saved no settings"
  prepared >"$dir/pendrel.cfg"
  start_and_show "pair $pair, second start"
  kill -TERM "$APP_PID"
  wait_exit
  [[ "$EXIT_CODE" == 0 ]] || fail "pair $pair, second start: TERM ended it with $EXIT_CODE"
done
pass "$PAIRS pairs of starts (no file, closed by a double-click; at once with a prepared file): every window shown, every exit 0"
