#!/usr/bin/env bash
# The clock running on its own in Xvfb, as a desktop clock runs all day:
#  - without a session bus it starts no D-Bus daemon (no dbus-launch is even tried) and runs no
#    thread of Qt's pool; no sound library is loaded and no sound server connected until a sound
#    plays;
#  - each second only the hands' old and new places are painted, and the result is what a full
#    paint gives: a clock that reached 09:12:00 second by second from 09:11:57 shows on the screen
#    what a clock started at 09:12:00 paints whole; the hands survive an expose;
#  - with a session bus, its window and time text are readable through the accessibility bus.
source "$(dirname "$0")/lib.sh"

start_xvfb
"$(dirname "$0")/../../scripts/write-test-config" "$XDG_CONFIG_HOME/pendrel/pendrel.cfg" -1 Big
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$WORK/runtime   # no session bus socket in it
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

"${ON_SET_CLOCK[@]}" strace -f -qq -e trace=execve -o "$WORK/exec.log" "$PENDREL" -nosplash >"$WORK/app.log" 2>&1 &
STRACE_PID=$!
win=$(find_clock)
APP_PID=$(pgrep -n -P "$STRACE_PID" || true)
[[ -n "$APP_PID" ]] || fail "the clock runs under strace, but its process was not found"
read -r x y w h < <(window_geometry "$win")
[[ "${w}x${h}" == 200x200 ]] || fail "the analog clock is ${w}x${h}"

# Threads, after the dial has been composed and has ticked a few times.
wait_tick "$win"
wait_tick "$win"
threads=$(cat /proc/"$APP_PID"/task/*/comm | sort | tr '\n' ' ')
for name in $threads; do
  case "$name" in
    pendrel | QXcbEventQueue | QDBusConnection) ;;
    *) fail "unexpected thread '$name' (all: $threads)" ;;
  esac
done
pass "threads: $threads"

# Silent, the clock has loaded no sound library and keeps no connection to the sound server.
if grep -E 'libpulse|libsndfile|libasound' /proc/"$APP_PID"/maps >/dev/null; then
  fail "a sound library is loaded while nothing plays: $(grep -oE '[^/]*(libpulse|libsndfile|libasound)[^ ]*' /proc/"$APP_PID"/maps | sort -u | tr '\n' ' ')"
fi
pass "no sound library is loaded while nothing plays"

grep -q "execve(\"$PENDREL\"" "$WORK/exec.log" || fail "strace saw no start of the clock"
! grep -q 'dbus-launch' "$WORK/exec.log" || fail "dbus-launch was started: $(grep dbus-launch "$WORK/exec.log" | head -1)"
pass "no D-Bus daemon started without a session bus"

# An expose of the whole screen (xrefresh) leaves the hands in place.
xrefresh
hands_shown() { screenshot "$WORK/exposed.png"; red=$(red_pixels_in "$WORK/exposed.png" "${w}x${h}+$x+$y"); ((red >= 30)); }
wait_for 15 hands_shown || fail "the second hand is gone after an expose ($red red pixels)"
pass "the hands survive an expose"

# The clock is strace's child: strace ends with the clock's exit code.
kill -TERM "$APP_PID"
code=0
wait "$STRACE_PID" || code=$?
APP_PID=
[[ "$code" == 0 ]] || fail "the clock ended with $code"

# The same moment reached in two ways: painted whole (the first tick of a clock whose time stands at
# 09:12:00), and through three seconds of partial paints from 09:11:57 (the last one moves all
# three hands).
dial_whole whole '2025-03-05 09:12:00'
dial_stepped stepped '2025-03-05 09:12:00' 3
diff=$(changed_pixels "$WORK/whole.png" "$WORK/stepped.png" "${w}x${h}+$x+$y")
[[ "$diff" == 0 ]] || fail "$diff pixels differ between 09:12:00 painted whole and reached second by second"
pass "a dial reached second by second equals the same moment painted whole"

# With a session bus (and the accessibility bus it offers), assistive tools see the clock and
# its time text (digital mode: the text is shown).
"$(dirname "$0")/../../scripts/write-test-config" "$XDG_CONFIG_HOME/pendrel/pendrel.cfg" 0 Medium
cat >"$WORK/tree.py" <<'EOF'
import dbus
session = dbus.SessionBus()
address = session.call_blocking('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', '', [])
bus = dbus.bus.BusConnection(address)
def children(name, path):
    return bus.call_blocking(name, path, 'org.a11y.atspi.Accessible', 'GetChildren', '', [])
def name_of(name, path):
    return bus.call_blocking(name, path, 'org.freedesktop.DBus.Properties', 'Get', 'ss',
                             ['org.a11y.atspi.Accessible', 'Name'])
def walk(name, path, depth):
    print(depth, name_of(name, path))
    for child, child_path in children(name, path):
        walk(str(child), str(child_path), depth + 1)
for app, path in children('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root'):
    walk(str(app), str(path), 0)
EOF
"${ON_SET_CLOCK[@]}" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  for _ in $(seq 150); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
  "$0" -nosplash >"$1/app-bus.log" 2>&1 &
  clock=$!
  # The clock registers with the accessibility bus shortly after it shows; a loaded machine may
  # take a few seconds.
  for _ in $(seq 40); do
    sleep 0.5
    /usr/bin/python3 "$1/tree.py" >"$1/tree.txt" 2>&1
    grep -qx "1 Pendrel clock" "$1/tree.txt" && grep -qE "^2 [0-9]{2}:[0-9]{2}:[0-9]{2}$" "$1/tree.txt" && break
  done
  kill -TERM $clock
  wait $clock
' "$PENDREL" "$WORK" >"$WORK/bus.log" 2>&1 || fail "session bus run: $(tail -3 "$WORK/bus.log")"
grep -qx '1 Pendrel clock' "$WORK/tree.txt" || fail "no clock window in the accessibility tree: $(cat "$WORK/tree.txt")"
grep -qE '^2 [0-9]{2}:[0-9]{2}:[0-9]{2}$' "$WORK/tree.txt" || fail "no time text in the accessibility tree: $(cat "$WORK/tree.txt")"
pass "with a session bus the clock's window and time are in the accessibility tree"
