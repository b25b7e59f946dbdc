#!/usr/bin/env bash
# The alarm on PipeWire, as Debian's desktops run it: pipewire with wireplumber and pipewire-pulse
# on a private session bus, a null sink recorded through its monitor. The alarm is heard there as
# the program's alarm (role and name), the server's pulse side is killed while it rings and started
# again as the desktop would: the window says so at once and the sound comes back by itself; OK
# silences it.
source "$(dirname "$0")/lib.sh"

CFG=$XDG_CONFIG_HOME/pendrel/pendrel.cfg
RUN=$WORK/pipewire
mkdir -m 700 -p "$RUN"
export PULSE_SERVER=unix:$RUN/pulse/native
pw_env=(env HOME="$RUN" XDG_RUNTIME_DIR="$RUN" XDG_CONFIG_HOME="$RUN/config" XDG_STATE_HOME="$RUN/state")

# The bus in the foreground, so the test's end takes it along with the rest.
dbus-daemon --session --nofork --print-address=1 >"$WORK/bus" &
wait_for 20 test -s "$WORK/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$WORK/bus")
export DBUS_SESSION_BUS_ADDRESS
"${pw_env[@]}" pipewire >"$WORK/pipewire.log" 2>&1 &
# WirePlumber gives up when PipeWire is not there yet (under load it may not be).
pipewire_there() { [[ -S "$RUN/pipewire-0" ]]; }
wait_for 20 pipewire_there || fail "pipewire did not start: $(tail -3 "$WORK/pipewire.log")"
"${pw_env[@]}" wireplumber >"$WORK/wireplumber.log" 2>&1 &
PULSE_PID=
# pipewire-pulse, with the null sink it owns as the default output.
start_pipewire_pulse() {
  "${pw_env[@]}" pipewire-pulse >>"$WORK/pipewire-pulse.log" 2>&1 &
  PULSE_PID=$!
  wait_for 20 sound_server_answers || fail "pipewire-pulse did not start: $(tail -3 "$WORK/pipewire-pulse.log")"
  sink_there() { pactl list short sinks | grep -q '^[0-9]*	null	'; }
  # pipewire-pulse may answer before PipeWire and WirePlumber take new nodes and the default
  # ("Not supported" under load): each again until it holds.
  null_sink() { sink_there || pactl load-module module-null-sink sink_name=null >/dev/null 2>&1 || true; sink_there; }
  wait_for 20 null_sink || fail "no null sink: $(pactl list short sinks)"
  # The default is WirePlumber's to keep, which may still be starting.
  null_default() { pactl set-default-sink null 2>/dev/null && pactl info | grep -q '^Default Sink: null$'; }
  wait_for 20 null_default || fail "the null sink is not the default: $(pactl info | grep Default)"
}
start_pipewire_pulse
pactl info | grep -q 'on PipeWire' || fail "not PipeWire: $(pactl info)"

start_xvfb
start_wm
set_clock '2025-03-05 10:00:00'
fake_seconds() { local t; t=$(fake_now); echo "${t%.*}"; }
alarm_key() { sed -n "/^\[ALARM\]/,/^\[/s/^$1=//p" "$CFG" | tr -d '\r'; }

due=$(( $(fake_seconds) + 6 ))
write_default_config
sed -i "s/^On=0/On=-1/; s/^Time=12:00:00/Time=$(date -d "@$due" +%H:%M:%S)/" "$CFG"
record_sound "$WORK/heard.raw"
start_app -nosplash
clock=$(find_clock)
alarm=$(find_window '^Alarm$')
wait_for 20 sound_heard "$WORK/heard.raw" || fail "no sound heard on PipeWire"
streams=$(pactl list sink-inputs)
grep -q 'media.role = "alarm"' <<<"$streams" && grep -q 'application.name = "Pendrel"' <<<"$streams" ||
  fail "the stream is not the program's alarm: $streams"
pass "the alarm rang on PipeWire, heard at the sink, as the stream of Pendrel with the role alarm"

kill -9 "$PULSE_PID" "$RECORDER_PID" 2>/dev/null || true
wait "$PULSE_PID" "$RECORDER_PID" 2>/dev/null || true
RECORDER_PID=
said_lost() { grep -q "the alarm rings without sound" "$WORK/app.log"; }
wait_for 15 said_lost || fail "no word of the lost sound: $(tail -3 "$WORK/app.log")"
urgent() { xprop -id "$alarm" WM_HINTS | grep -q 'urgency hint bit is set'; }
wait_for 15 urgent || fail "the silent alarm has no urgency hint"
start_pipewire_pulse
back_at=$(date +%s%N)
# Back on the server: its stream is there again (timed at the server, not through a recorder that
# has yet to start).
stream_back() { [[ -n "$(timeout 5 pactl list short sink-inputs)" ]]; }
wait_for 15 stream_back || fail "the sound did not come back to the server"
back_ms=$(( ($(date +%s%N) - back_at) / 1000000 ))
((back_ms < 3000)) || fail "the sound came back $back_ms ms after the server"
record_sound "$WORK/after.raw"
wait_for 20 sound_heard "$WORK/after.raw" || fail "the sound is not heard from the server"
said_back() { grep -q "the alarm's sound is heard again" "$WORK/app.log"; }
wait_for 15 said_back || fail "no word of the sound coming back: $(tail -3 "$WORK/app.log")"
not_urgent() { ! urgent; }
wait_for 15 not_urgent || fail "the alarm still asks for attention with its sound playing"
pass "pipewire-pulse killed while ringing and started again: told at once, back $back_ms ms after"

read -r x y _ _ < <(window_geometry "$alarm")
xdotool mousemove --sync $((x + 232 + 33)) $((y + 176 + 11)) click 1
wait_closed '^Alarm$' "OK did not close the alarm window" "$alarm"
sound_silent "$WORK/after.raw" || fail "the sound went on after OK"
[[ -z "$(pactl list short sink-inputs)" ]] || fail "a stream is left after OK: $(pactl list short sink-inputs)"
kill -TERM "$APP_PID"
wait_exit 10
[[ "$EXIT_CODE" == 0 ]] || fail "TERM: exit $EXIT_CODE"
[[ "$(alarm_key On)" == 0 ]] || fail "the rung alarm was not saved disarmed"
pass "OK silenced it and left no stream on the server"
