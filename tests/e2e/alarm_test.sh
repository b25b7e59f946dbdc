#!/usr/bin/env bash
# The alarm on a desktop with a real window manager (openbox), its sound going to a sound server
# of the test's own (PulseAudio with a null sink, recorded through its monitor): an alarm stored armed rings at its time, not before; the window "Alarm" comes up above
# every window while another program is active, as the active window, on the workspace the user is
# on, also when the clock is not on top; no key closes it, a minimised alarm comes back, and the
# sound plays until Snooze, OK or Alt+F4 (which acts as OK); closing the clock saves the alarm
# (armed for the snoozed time, or disarmed).
source "$(dirname "$0")/lib.sh"

CFG=$XDG_CONFIG_HOME/pendrel/pendrel.cfg
AUDIO=$WORK/audio.raw
start_sound_server
record_sound "$AUDIO"

start_xvfb
start_wm
XLOGO_PID=
# The clocks run from 10:00 of a set day: the alarms set a few seconds ahead and a minute back
# stay on that day, whatever the time of day the test runs at.
set_clock '2025-03-05 10:00:00'

now() { fake_now; }
fake_seconds() { local t; t=$(fake_now); echo "${t%.*}"; }
# A settings file whose alarm is armed for the time of day of the epoch second $2.
config() {  # ONTOP EPOCH
  write_default_config
  sed -i "s/^OnTop=-1/OnTop=$1/; s/^On=0/On=-1/; s/^Time=12:00:00/Time=$(date -d "@$2" +%H:%M:%S)/;
          s/^Text=Wake up!/Text=Tea is ready/" "$CFG"
}
alarm_key() { sed -n "/^\[ALARM\]/,/^\[/s/^$1=//p" "$CFG" | tr -d '\r'; }
alarm_keys() { echo "On=$(alarm_key On) Time=$(alarm_key Time)"; }
# Seconds of the day of HH:MM:SS.
day_seconds() { local h m s; IFS=: read -r h m s <<<"$1"; echo $((10#$h * 3600 + 10#$m * 60 + 10#$s)); }
top_of_stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g' | awk '{print $NF}'; }
# Waits for the alarm window; prints its id. Fails if it has not come by epoch second $1.
wait_alarm() {
  local id=
  while [[ -z "$id" ]]; do
    id=$(xdotool search --onlyvisible --name '^Alarm$' 2>/dev/null | head -1 || true)
    [[ -n "$id" ]] && break
    python3 -c "import sys; sys.exit(0 if $(now) < $1 else 1)" || fail "no alarm window by $(date -d "@$1" +%T)"
    sleep 0.1
  done
  echo "$id"
}
# Starts xlogo on the current workspace and makes it the active window.
start_xlogo() {
  xlogo -geometry 400x400+300+180 >/dev/null 2>&1 &
  XLOGO_PID=$!
  LOGO=$(find_window '^xlogo$')
  xdotool windowactivate --sync "$LOGO" 2>/dev/null || xdotool windowfocus --sync "$LOGO"
  wait_for 15 is_active "$LOGO" || fail "xlogo did not become the active window"
}
# The checks while the alarm rings, for the window $1: above every window, the active window,
# on the current workspace, yellow on the screen, the sound playing.
check_ringing() {
  local alarm=$1 x y w h desktop current pixel
  [[ $(($(top_of_stacking))) == $((alarm)) ]] ||
    fail "the alarm window is not on top: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  wait_for 15 is_active "$alarm" || fail "the alarm window is not active: active $(active_window), alarm $alarm"
  desktop=$(xprop -id "$alarm" _NET_WM_DESKTOP | awk '{print $NF}')
  current=$(xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}')
  [[ "$desktop" == "$current" || "$desktop" == 4294967295 ]] ||
    fail "the alarm is on workspace $desktop, the user on $current"
  read -r x y w h < <(window_geometry "$alarm")
  [[ "$w $h" == "308 210" ]] || fail "alarm window ${w}x$h"
  screenshot "$WORK/ringing.png"
  pixel=$(pixel_in "$WORK/ringing.png" $((x + 20)) $((y + 20)))
  [[ "$pixel" == "255 255 0" ]] || fail "not yellow on the screen at its place: $pixel"
  wait_for 15 sound_heard "$AUDIO" "$SOUND_MARK" || fail "no sound heard: $(stat -c %s "$AUDIO" 2>/dev/null) bytes recorded"
}
# Clicks the label at client x, y of the alarm window $1 and waits until the window is gone.
click_alarm_label() {
  local alarm=$1 x y
  read -r x y _ _ < <(window_geometry "$alarm")
  xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
  wait_closed '^Alarm$' "the alarm window stayed open after a click at $2,$3" "$alarm"
}
sound_stopped() { sound_silent "$AUDIO"; }
# The recording from here on is the next alarm's.
mark_sound() { SOUND_MARK=$(stat -c %s "$AUDIO"); }
SOUND_MARK=0
close_clock() {
  local clock x y
  clock=$(find_clock)
  read -r x y _ _ < <(window_geometry "$clock")
  xdotool mousemove --sync $((x + 8)) $((y + 8)) click --repeat 2 --delay 80 1
  wait_exit
  [[ "$EXIT_CODE" == 0 ]] || fail "closing the clock: exit $EXIT_CODE"
}

# 1. The clock on top, xlogo active over it: the alarm rings at its time, above both; Snooze.
due=$(( $(fake_seconds) + 6 ))
config -1 "$due"
start_app -nosplash
find_clock >/dev/null
start_xlogo
alarm=$(wait_alarm $((due + 10)))
appeared=$(now)
python3 -c "import sys; sys.exit(0 if $appeared >= $due else 1)" ||
  fail "the alarm rang before its time ($appeared < $due)"
check_ringing "$alarm"
offers_close_only "$alarm" || fail "the alarm window offers more than Close: $(xprop -id "$alarm" _NET_WM_ALLOWED_ACTIONS)"
pass "the alarm rang at its time above the clock and the active xlogo, and became the active window, with no minimise or maximise; sound written"
# Keys meant for another program do nothing in the alarm window.
xdotool key --delay 50 Escape Return space a
for _ in $(seq 15); do
  [[ -n "$(xdotool search --onlyvisible --name '^Alarm$' 2>/dev/null)" ]] || fail "a key closed the alarm window"
  sleep 0.1
done
# Minimised anyway (openbox allows it), it comes back.
read -r ax ay _ _ < <(window_geometry "$alarm")
timeout 5 xdotool windowminimize --sync "$alarm" || true
alarm_shown() { xprop -id "$alarm" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }
wait_for 5 alarm_shown || fail "the alarm window stayed minimised: $(xprop -id "$alarm" WM_STATE)"
alarm_on_top() { [[ $(($(top_of_stacking))) == $((alarm)) ]]; }
wait_for 5 alarm_on_top || fail "the alarm window came back below another: $(xprop -root _NET_CLIENT_LIST_STACKING)"
wait_position "$alarm" "$ax" "$ay"
pass "Escape, Return, Space and a letter left the alarm ringing; minimised, it came back on top"
clicked_from=$(fake_seconds)
click_alarm_label "$alarm" $((152 + 33)) $((176 + 11))
clicked_to=$(fake_seconds)
sound_stopped || fail "the sound went on after Snooze"
close_clock
time=$(alarm_key Time)
[[ "$(alarm_key On)" == -1 ]] || fail "Snooze: saved $(alarm_keys)"
saved=$(day_seconds "$time")
lo=$(( ($(day_seconds "$(date -d "@$clicked_from" +%T)") + 300) % 86400 ))
hi=$(( ($(day_seconds "$(date -d "@$clicked_to" +%T)") + 300) % 86400 ))
in_range() { if (( lo <= hi )); then (( saved >= lo && saved <= hi )); else (( saved >= lo || saved <= hi )); fi; }
in_range || fail "Snooze saved Time=$time, expected the click + 5 minutes"
pass "Snooze closed the window and stopped the sound; closing the clock saved $(alarm_keys)"
kill "$XLOGO_PID" 2>/dev/null || true

# 2. The clock not on top, on another workspace than the user, who works in xlogo: the alarm
# comes up on the user's workspace, above xlogo; OK leaves it disarmed.
due=$(( $(fake_seconds) + 6 ))
config 0 "$due"
mark_sound
start_app -nosplash
find_clock >/dev/null
xdotool set_desktop 1
on_desktop_1() { [[ $(xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}') == 1 ]]; }
wait_for 15 on_desktop_1 || fail "could not switch to workspace 1"
start_xlogo
alarm=$(wait_alarm $((due + 10)))
check_ringing "$alarm"
pass "with the clock not on top and on another workspace, the alarm came up on the user's, above xlogo"
# It is on every workspace: the person who switches workspace still has it in front of them.
sticky() { [[ $(xprop -id "$alarm" _NET_WM_DESKTOP | awk '{print $NF}') == 4294967295 ]]; }
wait_for 15 sticky || fail "the alarm window is not on every workspace: $(xprop -id "$alarm" _NET_WM_DESKTOP)"
viewable() { xwininfo -id "$alarm" | grep -q 'Map State: IsViewable'; }
for desktop in 0 2 1; do
  xdotool set_desktop "$desktop"
  on_desktop() { [[ $(xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}') == "$desktop" ]]; }
  wait_for 15 on_desktop || fail "could not switch to workspace $desktop"
  wait_for 15 viewable || fail "the alarm window is not shown on workspace $desktop"
  wait_for 15 alarm_on_top || fail "the alarm window is below another on workspace $desktop"
done
pass "the alarm window stays shown and on top on every workspace (0, 2, back to 1)"
# The window manager's close command acts as OK.
xdotool windowactivate --sync "$alarm" 2>/dev/null || true
wait_for 15 is_active "$alarm" || fail "the alarm window did not become active again"
xdotool key alt+F4
wait_closed '^Alarm$' "Alt+F4 did not close the alarm window" "$alarm"
sound_stopped || fail "the sound went on after Alt+F4"
kill -0 "$XLOGO_PID" 2>/dev/null || fail "Alt+F4 closed xlogo, not the alarm"
xdotool set_desktop 0
close_clock
[[ "$(alarm_keys)" == "On=0 Time=$(date -d "@$due" +%T)" ]] || fail "OK: saved $(alarm_keys)"
pass "Alt+F4 closed the window as OK and stopped the sound; closing the clock saved $(alarm_keys)"
kill "$XLOGO_PID" 2>/dev/null || true

# 3. Stored armed for a time of day already past: it rings tomorrow, not now. The menu's "Open
# alarm settings" shows the dialog filled from the settings; Return (OK) keeps the alarm as it is.
past=$(( $(fake_seconds) - 60 ))
config -1 "$past"
start_app -nosplash
clock=$(find_clock)
read -r x y _ _ < <(window_geometry "$clock")
open_menu $((x + 5)) $((y + 5))
# OnTop, Analog, Opacity, Font, Open alarm settings.
xdotool key --delay 120 Down Down Down Down Down Return
dialog=$(find_window '^Alarm settings$')
read -r dx dy dw dh < <(window_geometry "$dialog")
[[ "$dw $dh" == "264 217" ]] || fail "the alarm settings dialog is ${dw}x$dh"
[[ $((dx + dw / 2)) -ge 511 && $((dx + dw / 2)) -le 513 && $((dy + dh / 2)) -ge 383 && $((dy + dh / 2)) -le 385 ]] ||
  fail "the alarm settings dialog is not centred: ${dx},${dy}"
offers_close_only "$dialog" || fail "the alarm settings dialog offers more than Close: $(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS)"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_closed '^Alarm settings$' "Return did not close the dialog" "$dialog"
for _ in $(seq 30); do
  [[ -z "$(xdotool search --onlyvisible --name '^Alarm$' 2>/dev/null)" ]] || fail "an alarm for a past time rang at once"
  sleep 0.1
done
close_clock
[[ "$(alarm_keys)" == "On=-1 Time=$(date -d "@$past" +%T)" ]] || fail "the alarm for tomorrow was not kept: $(alarm_keys)"
pass "an alarm stored for a time already past today did not ring, also after OK in the settings dialog (opened from the menu, centred, 264x217), and stays armed; the dialog offers no minimise or maximise"

# 5. The wall clock set while the alarm waits (libfaketime's timestamp file sets the wall clock;
# the clock's real-time counter stays real). An alarm armed for 10:30 on the 5th, whose date is
# then put back a day, rings when the clock next shows 10:30, on the 4th. A snooze whose clock is
# then put forward an hour does not ring at once, and its alarm time moves with the clock; put back
# two hours, the snoozed time moves back with it (so it rings five minutes of real time after the
# click, not two hours later).
STEP_FILE=$WORK/step.time
echo '@2025-03-05 10:00:00' >"$STEP_FILE"  # running from there
config -1 "$(date -d '2025-03-05 10:30:00' +%s)"
FAKETIME_TIMESTAMP_FILE=$STEP_FILE FAKETIME_NO_CACHE=1 start_app_with_faketime -nosplash
clock=$(find_clock)
wait_tick "$clock"
# Each step below stands still at its moment; the tick that shows it has also checked the alarm.
set_step() { echo "$1" >"$STEP_FILE"; }
step_to() { wait_tick "$clock" set_step "$1"; }
alarm_up() { [[ -n "$(xdotool search --onlyvisible --name '^Alarm$' 2>/dev/null)" ]]; }
step_to '2025-03-04 10:29:58'
alarm_up && fail "the alarm rang when its date was put back"
set_step '2025-03-04 10:30:01'
wait_for 20 alarm_up || fail "the alarm for 10:30 did not ring at 10:30 after the date was put back a day"
alarm=$(find_window '^Alarm$')
pass "an alarm whose date was put back a day rang when the clock next showed its time"
click_alarm_label "$alarm" $((152 + 33)) $((176 + 11))  # Snooze: due 10:35:01
for moment in '2025-03-04 11:30:10' '2025-03-04 11:30:11' '2025-03-04 11:30:12'; do
  step_to "$moment"
  alarm_up && fail "the snooze rang at once when the clock was put forward an hour (at $moment)"
done
pass "a snooze whose clock was put forward an hour did not ring at once"
step_to '2025-03-04 09:30:14'
alarm_up && fail "the snooze rang when the clock was put back two hours"
close_clock
# Moved with each step: forward to 11:35, back to 09:35 (left at 10:35 by steps it missed, or at
# 08:35 by the second step alone).
[[ "$(alarm_key On)" == -1 && "$(alarm_key Time)" == 09:3[56]:* ]] ||
  fail "the snooze did not move with the clock put forward an hour and back two: $(alarm_keys)"
pass "the snoozed time moved with the clock, forward an hour and back two ($(alarm_keys))"

# 4. The sound server hangs (stopped) before the alarm: the alarm window still comes at its time and
# says that no sound could be played, and asks for attention. When the server goes on, the sound
# comes and the request for attention ends. Hung again while ringing, the server holds nothing up:
# TERM saves and ends the program at once.
due=$(( $(fake_seconds) + 6 ))
config -1 "$due"
mark_sound
start_app -nosplash
clock=$(find_clock)
kill -STOP "$SOUND_PID"
alarm=$(wait_alarm $((due + 10)))
said_so() { grep -q "the alarm rings without sound" "$WORK/app.log"; }
wait_for 15 said_so || fail "no word of the missing sound: $(tail -3 "$WORK/app.log")"
# It has the user's attention: while it is silent it keeps the urgency hint, and once another
# window has taken the focus the window manager's attention state too (openbox grants that state
# to unfocused windows only).
urgent() { xprop -id "$alarm" WM_HINTS | grep -q 'urgency hint bit is set'; }
asks_attention() { urgent && xprop -id "$alarm" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
wait_for 15 urgent || fail "the silent alarm has no urgency hint: $(xprop -id "$alarm" WM_HINTS)"
start_xlogo
wait_for 15 asks_attention ||
  fail "after xlogo took the focus the silent alarm no longer asks for attention: $(xprop -id "$alarm" WM_HINTS _NET_WM_STATE)"
kill "$XLOGO_PID" 2>/dev/null || true
sound_heard "$AUDIO" "$SOUND_MARK" && fail "sound was heard from the hung server"
pass "with a hung sound server the alarm came on time, said it had no sound and had the attention"
kill -CONT "$SOUND_PID"
wait_for 15 sound_heard "$AUDIO" "$SOUND_MARK" || fail "the sound did not come when the server went on"
said_back() { grep -q "the alarm's sound is heard again" "$WORK/app.log"; }
wait_for 15 said_back || fail "no word of the sound coming back: $(tail -3 "$WORK/app.log")"
not_urgent() { ! urgent; }
wait_for 15 not_urgent || fail "the alarm still asks for attention with its sound playing: $(xprop -id "$alarm" WM_HINTS)"
pass "the hung server went on: the sound came, the window said so and stopped asking for attention"
kill -STOP "$SOUND_PID"
wait_tick "$clock"
sent=$(date +%s%N)
kill -TERM "$APP_PID"
wait_exit 10
ended_ms=$(( ($(date +%s%N) - sent) / 1000000 ))
kill -CONT "$SOUND_PID"
[[ "$EXIT_CODE" == 0 ]] || fail "TERM with a hung sound server: exit $EXIT_CODE"
# Held up by the sound server, the end would wait half a minute; the limit leaves room for a
# loaded machine.
((ended_ms < 8000)) || fail "TERM took $ended_ms ms with a hung sound server"
[[ "$(alarm_key On)" == 0 ]] || fail "the rung alarm was not saved disarmed: $(alarm_keys)"
pass "with the server hung while ringing, TERM saved and ended in $ended_ms ms"

# 6. The sound server is killed while the alarm rings and started again (as the desktop restarts
# it): the window says so at once, and the sound comes back by itself within 3 s of the server;
# the stream is the program's alarm to the server (its role and name).
due=$(( $(fake_seconds) + 6 ))
config -1 "$due"
mark_sound
start_app -nosplash
find_clock >/dev/null
alarm=$(wait_alarm $((due + 10)))
wait_for 15 sound_heard "$AUDIO" "$SOUND_MARK" || fail "no sound heard"
streams=$(pactl list sink-inputs)
grep -q 'media.role = "alarm"' <<<"$streams" && grep -q 'application.name = "Pendrel"' <<<"$streams" ||
  fail "the stream is not the program's alarm: $streams"
pass "the alarm rang through the sound server, as the stream of Pendrel with the role alarm"
lost_at=$(date +%s%N)
stop_sound_server
said_lost() { grep -q "the alarm rings without sound" "$WORK/app.log"; }
wait_for 15 said_lost || fail "no word of the lost sound: $(tail -3 "$WORK/app.log")"
said_ms=$(( ($(date +%s%N) - lost_at) / 1000000 ))
wait_for 15 urgent || fail "the silent alarm has no urgency hint: $(xprop -id "$alarm" WM_HINTS)"
start_sound_server
back_at=$(date +%s%N)
# Back on the server: its stream is there again. (A recording of the sink's monitor cannot time
# this: a null sink that nobody records renders two seconds ahead at a time.)
stream_back() { [[ -n "$(timeout 5 pactl list short sink-inputs)" ]]; }
wait_for 15 stream_back || fail "the sound did not come back to the server"
back_ms=$(( ($(date +%s%N) - back_at) / 1000000 ))
((back_ms < 3000)) || fail "the sound came back $back_ms ms after the server"
record_sound "$WORK/after.raw"
wait_for 15 sound_heard "$WORK/after.raw" || fail "the sound is not heard from the server"
wait_for 15 said_back || fail "no word of the sound coming back: $(tail -3 "$WORK/app.log")"
wait_for 15 not_urgent || fail "the alarm still asks for attention with its sound playing"
pass "the server killed while ringing was told in $said_ms ms; started again, its sound was back in $back_ms ms"
AUDIO=$WORK/after.raw
click_alarm_label "$alarm" $((232 + 33)) $((176 + 11))  # OK
sound_stopped || fail "the sound went on after OK"
close_clock
pass "OK silenced the alarm that came back"
