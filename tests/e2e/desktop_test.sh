#!/usr/bin/env bash
# The clock on a desktop with a real window manager (openbox): it comes up at its stored place on
# every start, stays above the active window, shows the date while another program is active, and
# the session's end (TERM, HUP, INT, the X server going away) saves what was set. No display: a
# clear message. No file but its own settings file is written.
source "$(dirname "$0")/lib.sh"

CFG=$XDG_CONFIG_HOME/pendrel/pendrel.cfg

start_xvfb
start_wm

# A settings file with the place and stay-on-top state; the rest as a reset writes it.
config() {  # ONTOP X Y
  write_default_config
  sed -i "s/^OnTop=-1/OnTop=$1/; s/^Position-X=60/Position-X=$2/; s/^Position-Y=5/Position-Y=$3/" "$CFG"
}
position_in_file() {
  echo "$(grep -a '^Position-X=' "$CFG" | tr -d '\r' | cut -d= -f2) $(grep -a '^Position-Y=' "$CFG" | tr -d '\r' | cut -d= -f2)"
}

# The stored place over repeated starts, on top and not: the window manager never places the clock.
for ontop in -1 0; do
  for run in $(seq 6); do
    config "$ontop" 300 200
    start_app -nosplash
    win=$(find_clock)
    read -r x y _ _ < <(window_geometry "$win")
    [[ "$x $y" == "300 200" ]] || fail "OnTop=$ontop, start $run: the clock came up at $x,$y, not 300,200"
    kill -TERM "$APP_PID"
    wait_exit
    [[ "$EXIT_CODE" == 0 ]] || fail "TERM: exit $EXIT_CODE"
    [[ "$(position_in_file)" == "300 200" ]] || fail "OnTop=$ontop: saved $(position_in_file)"
  done
done
pass "12 starts (on top and not) came up at the stored place, and it was saved unchanged"

# Places the window manager does not keep (off the screen, beyond the window system's range):
# wherever openbox puts the clock, the stored place is saved unchanged; only a drag changes it.
for place in "-40 -5" "5000 40" "-32768 -32768"; do
  read -r px py <<<"$place"
  config -1 "$px" "$py"
  start_app -nosplash
  find_clock >/dev/null
  kill -TERM "$APP_PID"
  wait_exit
  [[ "$EXIT_CODE" == 0 ]] || fail "stored $place: TERM ended with $EXIT_CODE"
  [[ "$(position_in_file)" == "$px $py" ]] || fail "stored $place, saved $(position_in_file) without a move"
done
pass "stored places the window manager moves (-40,-5; 5000,40; -32768,-32768) were saved unchanged"

# Another program's window, active and laid over the clock: the clock stays above it, and its
# date shows on hover although it is not the active window.
config -1 300 200
start_app -nosplash
clock=$(find_clock)
xlogo -geometry 200x200+250+150 >/dev/null 2>&1 &
XLOGO_PID=$!
logo=$(find_window '^xlogo$')
xdotool windowactivate --sync "$logo" 2>/dev/null || xdotool windowfocus --sync "$logo"
# Once xlogo is active and both are stacked, the clock must be above it.
stacked() {
  active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  clock_frame_index=$(stacking_index "$clock") logo_index=$(stacking_index "$logo")
  [[ $((active)) == $((logo)) && $logo_index -ge 0 && $clock_frame_index -ge 0 ]]
}
wait_for 15 stacked || fail "xlogo not active ($active) or the windows not in the stacking list: $stacking"
[[ $clock_frame_index -gt $logo_index ]] || fail "the clock is below the active window: $stacking"
pass "the clock stays above the active window (active $active, stacking $stacking)"

tooltip_windows() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | wc -l; }
before=$(tooltip_windows)
xdotool mousemove --sync 310 210
tooltip_shown() { [[ $(tooltip_windows) -gt $before ]]; }
wait_for 15 tooltip_shown || fail "no date tooltip on hover while xlogo is active"
pass "the date shows on hover while another program is active"
kill "$XLOGO_PID" 2>/dev/null || true

# TERM, HUP and INT after a drag: each saves the new place and ends with code 0.
for signal in TERM HUP INT; do
  read -r x y _ _ < <(window_geometry "$clock")
  xdotool mousemove --sync $((x + 4)) $((y + 4)) mousedown 1 mousemove --sync $((x + 34)) $((y + 24)) mouseup 1
  wait_position "$clock" $((x + 30)) $((y + 20))
  kill -"$signal" "$APP_PID"
  wait_exit
  [[ "$EXIT_CODE" == 0 ]] || fail "$signal: exit $EXIT_CODE"
  [[ "$(position_in_file)" == "$((x + 30)) $((y + 20))" ]] || fail "$signal saved $(position_in_file), not $((x + 30)) $((y + 20))"
  start_app -nosplash
  clock=$(find_clock)
done
pass "TERM, HUP and INT after a drag save the new place and end with code 0"

# A TERM while a modal dialog (the colour dialog) is open still ends the program, saved.
read -r x y _ _ < <(window_geometry "$clock")
open_menu $((x + 5)) $((y + 5))
# Font > BackColor.
xdotool key --delay 120 Down Down Down Down Right Down Return
find_window '^Select Color$' >/dev/null
kill -TERM "$APP_PID"
wait_exit
[[ "$EXIT_CODE" == 0 ]] || fail "TERM with the colour dialog open: exit $EXIT_CODE"
[[ "$(position_in_file)" == "$x $y" ]] || fail "TERM with a dialog open saved $(position_in_file)"
pass "TERM while a dialog is open ends the program with code 0 and saves"

# Only the clock's own settings file was written, though the colour dialog was used.
others=$(cd "$HOME" && find . -type f ! -path ./.config/pendrel/pendrel.cfg | sort)
[[ -z "$others" ]] || fail "files written besides the settings file: $others"
pass "no file but the settings file in the home folder"

# TERM while the clock is still starting, before its handlers are in place: the signal waits for
# them (the main thread holds it blocked), and the program ends with code 0, its file whole. The
# moment is found in /proc without a fork, so the short gap is not missed; a run that starts
# faster than the poll is tried again.
term_state() {  # sets TERM_BLOCKED and TERM_CAUGHT (0 or 1) for the program's main thread
  local key value name= blocked= caught=
  while read -r key value; do
    case $key in Name:) name=$value ;; SigBlk:) blocked=$value ;; SigCgt:) caught=$value ;; esac
  done </proc/"$APP_PID"/status 2>/dev/null || return 1
  # Before the exec the process is still env or this shell.
  [[ $name == pendrel && -n $blocked && -n $caught ]] || return 1
  TERM_BLOCKED=$(( (0x$blocked >> 14) & 1 )) TERM_CAUGHT=$(( (0x$caught >> 14) & 1 ))
}
early=0
for attempt in $(seq 8); do
  config -1 300 200
  start_app -nosplash
  deadline=$((SECONDS + 20)) held=
  while kill -0 "$APP_PID" 2>/dev/null && ((SECONDS < deadline)); do
    term_state || continue
    ((TERM_CAUGHT == 0)) || break  # the handlers are in place already: too late for this run
    if ((TERM_BLOCKED)); then held=1; kill -TERM "$APP_PID"; break; fi
  done
  [[ -n $held ]] || kill -TERM "$APP_PID"
  wait_exit
  [[ "$EXIT_CODE" == 0 ]] || fail "TERM during the start (held: ${held:-no}): exit $EXIT_CODE"
  [[ $(grep -c '^\[' "$CFG") == 6 && "$(position_in_file)" == "300 200" ]] ||
    fail "TERM during the start: the file changed: $(cat "$CFG")"
  [[ -n $held ]] && early=$((early + 1))
  ((early < 3)) || break
done
((early > 0)) || fail "in $attempt starts TERM was never seen held back during the start"
pass "TERM during the start (before the handlers, $early of $attempt starts) ends with code 0, the file whole"

# A save that fails at the session's end (a settings file no one may write) ends with code 1 and
# says why on standard error; the file stays as it was.
config -1 300 200
chmod 0444 "$CFG"
before=$(cat "$CFG")
start_app -nosplash
find_clock >/dev/null
kill -TERM "$APP_PID"
wait_exit
chmod 0644 "$CFG"
[[ "$EXIT_CODE" == 1 ]] || fail "TERM with a settings file no one may write: exit $EXIT_CODE"
grep -q "^pendrel: settings not saved: Cannot write file \"$CFG\"" "$WORK/app.log" ||
  fail "TERM with a settings file no one may write said: $(cat "$WORK/app.log")"
[[ "$(cat "$CFG")" == "$before" ]] || fail "the file no one may write was changed"
pass "a save that fails at TERM ends with code 1 and \"$(grep '^pendrel: settings not saved' "$WORK/app.log")\""

# The X server going away after a drag: the settings are saved on the way out, the file whole.
start_app -nosplash
clock=$(find_clock)
read -r x y _ _ < <(window_geometry "$clock")
xdotool mousemove --sync $((x + 4)) $((y + 4)) mousedown 1 mousemove --sync $((x + 24)) $((y + 14)) mouseup 1
wait_position "$clock" $((x + 20)) $((y + 10))
kill "$WM_PID" "$XVFB_PID"
XVFB_PID=
wait_exit
[[ "$EXIT_CODE" != timeout ]] || fail "the clock did not end when the X server went away"
[[ "$(position_in_file)" == "$((x + 20)) $((y + 10))" ]] || fail "X server gone: saved $(position_in_file)"
[[ $(grep -c '^\[' "$CFG") == 6 ]] || fail "the settings file is damaged: $(cat "$CFG")"
pass "the X server going away: saved on the way out (exit $EXIT_CODE), the file whole"

# No display at all: one clear line and exit code 1, no core dump.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$PENDREL" -nosplash >"$WORK/nodisplay.log" 2>&1
code=$?
set -e
[[ $code == 1 ]] || fail "without a display: exit $code: $(cat "$WORK/nodisplay.log")"
grep -q '^pendrel: no display' "$WORK/nodisplay.log" || fail "without a display: $(cat "$WORK/nodisplay.log")"
pass "without a display: exit 1 and \"$(head -1 "$WORK/nodisplay.log")\""

# DISPLAY set, but no X server there (a stale DISPLAY, an ssh forwarding that has gone): one clear
# line naming the display and exit code 1, no abort.
free_display=77
while [[ -e /tmp/.X11-unix/X$free_display ]]; do free_display=$((free_display + 1)); done
set +e
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$free_display "$PENDREL" -nosplash >"$WORK/unreachable.log" 2>&1
code=$?
set -e
[[ $code == 1 ]] || fail "with an unreachable display: exit $code: $(cat "$WORK/unreachable.log")"
grep -q "^pendrel: cannot open the X display \":$free_display\"" "$WORK/unreachable.log" ||
  fail "with an unreachable display: $(cat "$WORK/unreachable.log")"
pass "an unreachable display: exit 1 and \"$(head -1 "$WORK/unreachable.log")\""

# A display that takes the connection and never answers (a stuck server, an ssh forwarding gone
# stale): within three seconds one line naming it and exit code 1. Then a screen the server does
# not have, and a platform plugin that is not there: a line and exit code 1, never an abort.
silent_display=$free_display
while [[ -e /tmp/.X11-unix/X$silent_display ]]; do silent_display=$((silent_display + 1)); done
python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
held = []
while True:
    held.append(s.accept()[0])
' "/tmp/.X11-unix/X$silent_display" &
SILENT_PID=$!
wait_for 20 test -S "/tmp/.X11-unix/X$silent_display" || fail "the silent display did not start"
started=$(date +%s%N)
set +e
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$silent_display timeout -s KILL 30 "$PENDREL" -nosplash >"$WORK/silent.log" 2>&1
code=$?
set -e
took_ms=$((($(date +%s%N) - started) / 1000000))
kill "$SILENT_PID" 2>/dev/null || true
rm -f "/tmp/.X11-unix/X$silent_display"
[[ $code == 1 ]] || fail "with a display that never answers: exit $code after $took_ms ms: $(cat "$WORK/silent.log")"
((took_ms < 3000)) || fail "with a display that never answers the answer took $took_ms ms"
grep -q "^pendrel: cannot open the X display \":$silent_display\" (the X server takes the connection but does not answer)" "$WORK/silent.log" ||
  fail "with a display that never answers: $(cat "$WORK/silent.log")"
pass "a display that never answers: exit 1 after $took_ms ms and \"$(head -1 "$WORK/silent.log")\""

start_xvfb  # the test's own server went away above
for case in "screen" "plugin"; do
  if [[ $case == screen ]]; then
    run=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "DISPLAY=$DISPLAY.5")
    expected="^pendrel: cannot open the X display \"$DISPLAY.5\" (no such screen)"
  else
    run=(env QT_QPA_PLATFORM=wayland "WAYLAND_DISPLAY=pendrel-none-$$")
    expected='^pendrel: cannot show the clock on the platform "wayland"'
  fi
  set +e
  (ulimit -c 0; "${run[@]}" "$PENDREL" -nosplash >"$WORK/$case.log" 2>&1)
  code=$?
  set -e
  [[ $code == 1 ]] || fail "$case: exit $code (an abort is 134): $(cat "$WORK/$case.log")"
  grep -q "$expected" "$WORK/$case.log" || fail "$case: $(cat "$WORK/$case.log")"
  pass "a missing $case: exit 1 and \"$(grep '^pendrel:' "$WORK/$case.log" | head -1)\""
done

# --help and --version answer on standard output and end with 0, with or without a display; the
# clock does not start.
for argument in --help -h --version; do
  set +e
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$PENDREL" "$argument" 2>"$WORK/help.err")
  code=$?
  set -e
  [[ $code == 0 && ! -s "$WORK/help.err" ]] || fail "$argument: exit $code: $(cat "$WORK/help.err")"
  case $argument in
    --version) [[ "$out" =~ ^pendrel\ [0-9]+\.[0-9]+$ ]] || fail "--version printed: $out" ;;
    *) grep -q -- '-nosplash' <<<"$out" && grep -q 'man pendrel' <<<"$out" || fail "$argument printed: $out" ;;
  esac
done
pass "--help, -h and --version print and end with 0"
