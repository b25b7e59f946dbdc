#!/usr/bin/env bash
# What the alarm costs the running clock, on a sound server of the benchmark's own, beside paplay
# playing the same sound on the same server: one real `pendrel -nosplash` in a private Xvfb.
#
#   bench/alarm_process_bench.sh [seconds per phase] [path/to/pendrel]     (20 s, build/pendrel)
#
# AUDIO picks the server: `pulseaudio` (the default; `pulseaudio -n` with a null sink) or
# `pipewire` (pipewire, wireplumber and pipewire-pulse on a private session bus, a null sink made
# through pactl), as Debian 12's and 13's desktops run them. RINGS (10) is the number of rings
# whose first sound is timed.
#
# First, RINGS times: the clock starts with an alarm due three seconds on; a recorder on the null
# sink's monitor (10 ms latency) gives the first sample of sound, against the moment the alarm
# window was first seen (polled every 10 ms). Then, with the recorder gone (a recorder this quick
# makes the sink, and every stream on it, wake more often), one clock through three phases:
#   silent     the alarm armed, no sound played yet: the reference
#   ringing    the alarm window open, the sound looping
#   after OK   silent again: the connection closed and the player's thread gone
# and then `paplay --latency-msec=2000 --process-time-msec=1000` playing Alarm01 (repeated to last
# the phase) on the same server for a phase: the anchor for what a desktop player costs.
# Per phase: CPU (the threads' schedstat on-CPU time), wake-ups (context switches of all threads)
# and the number of threads.
set -euo pipefail

PHASE_SECONDS=${1:-20}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PENDREL=${2:-$ROOT/build/pendrel}
RINGS=${RINGS:-10}
WARMUP=3
[[ "$PHASE_SECONDS" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [seconds] [path/to/pendrel]" >&2; exit 2; }
[[ -x "$PENDREL" ]] || { echo "alarm_process_bench: no program at $PENDREL (build it first)" >&2; exit 2; }
ALARM01=$(dirname "$PENDREL")/core/sounds/alarm01.wav
[[ -f "$ALARM01" ]] || { echo "alarm_process_bench: no $ALARM01 (build the program first)" >&2; exit 2; }

BENCH_NAME=alarm_process_bench
source "$ROOT/bench/lib.sh"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset WAYLAND_DISPLAY SESSION_MANAGER || true

export AUDIO=${AUDIO:-pulseaudio}
case $AUDIO in pulseaudio | pipewire) ;; *) fail "AUDIO must be pulseaudio or pipewire" ;; esac
command -v parec >/dev/null && command -v paplay >/dev/null ||
  fail "needs parec and paplay (scripts/install-deps bench)"

start_xvfb alarm
export DISPLAY=$XVFB_DISPLAY

# The sound server, private: its own runtime folder, no user's settings, one null sink "null".
export XDG_RUNTIME_DIR=$WORK/run
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
server_answers() { timeout 5 pactl info >/dev/null 2>&1; }
if [[ $AUDIO == pulseaudio ]]; then
  command -v pulseaudio >/dev/null || fail "AUDIO=pulseaudio needs pulseaudio (scripts/install-deps bench)"
  HOME=$WORK/run PULSE_RUNTIME_PATH=$WORK/run pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no -L module-null-sink -L "module-native-protocol-unix socket=$WORK/run/native auth-anonymous=1" \
    >"$WORK/server.log" 2>&1 &
  PIDS+=("$!")
  export PULSE_SERVER=unix:$WORK/run/native PULSE_COOKIE=$WORK/run/cookie
  for _ in $(seq 100); do server_answers && break; sleep 0.1; done
else
  for p in pipewire wireplumber pipewire-pulse dbus-daemon; do
    command -v "$p" >/dev/null || fail "AUDIO=pipewire needs $p (scripts/install-deps bench)"
  done
  dbus-daemon --session --nofork --print-address=1 >"$WORK/bus" &
  PIDS+=("$!")
  for _ in $(seq 100); do [[ -s "$WORK/bus" ]] && break; sleep 0.05; done
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$WORK/bus")
  export DBUS_SESSION_BUS_ADDRESS
  export HOME=$WORK/run XDG_CONFIG_HOME=$WORK/run/config XDG_STATE_HOME=$WORK/run/state
  pipewire >"$WORK/server.log" 2>&1 &
  PIDS+=("$!")
  sleep 0.5
  wireplumber >>"$WORK/server.log" 2>&1 &
  PIDS+=("$!")
  pipewire-pulse >>"$WORK/server.log" 2>&1 &
  PIDS+=("$!")
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  for _ in $(seq 100); do server_answers && break; sleep 0.1; done
  server_answers && pactl load-module module-null-sink sink_name=null >/dev/null &&
    pactl set-default-sink null
fi
server_answers || fail "the sound server did not start: $(tail -5 "$WORK/server.log")"
SERVER=$(pactl info | sed -n 's/^Server Version: //p; s/^Server Name: //p' | paste -sd' ')

# "cpu_ns wakeups threads" of the process now.
sample() { task_sample "$1" | awk '{ns += $5; sw += $3 + $4; n++} END{print ns + 0, sw + 0, n + 0}'; }
# measure NAME PID: one phase of PHASE_SECONDS; appends "name cpu_us wakeups threads_at_end".
measure() {
  local before after
  kill -0 "$2" 2>/dev/null || fail "the process ended before the phase '$1'"
  before=$(sample "$2")
  sleep "$PHASE_SECONDS"
  after=$(sample "$2")
  read -r n0 w0 _ <<<"$before"
  read -r n1 w1 t1 <<<"$after"
  echo "$1 $(( (n1 - n0) / 1000 )) $(( w1 - w0 )) $t1" >>"$WORK/rows"
}
alarm_window() { xdotool search --onlyvisible --name '^Alarm$' 2>/dev/null | head -1 || true; }

home=$WORK/home
mkdir -p "$home"
# start_clock DUE: the clock with its alarm armed for the epoch second DUE; sets APP.
start_clock() {
  "$ROOT/scripts/write-test-config" "$home/.config/pendrel/pendrel.cfg"
  sed -i "s/^On=0/On=-1/; s/^Time=12:00:00/Time=$(date -d "@$1" +%H:%M:%S)/" "$home/.config/pendrel/pendrel.cfg"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    QT_QPA_PLATFORM=xcb "$PENDREL" -nosplash >>"$WORK/pendrel.log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^frmPendrel$' >/dev/null 2>&1 && break
    sleep 0.1
  done
}
# wait_ring: waits for the alarm window; sets WIN and SHOWN (when it was first seen).
wait_ring() {
  for _ in $(seq 2000); do [[ -n "$(alarm_window)" ]] && break; sleep 0.01; done
  SHOWN=$(date +%s.%N)
  WIN=$(alarm_window)
  [[ -n "$WIN" ]] || fail "the alarm did not ring: $(tail -5 "$WORK/pendrel.log")"
}
# click_ok: OK in the alarm window, a label near its bottom right corner; waits until it is gone.
click_ok() {
  local x y
  read -r x y < <(xwininfo -id "$WIN" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
  xdotool mousemove --sync $((x + 265)) $((y + 187))
  CLICKED=$(date +%s.%N)
  CLICKED_BYTES=$(stat -c %s "$WORK/monitor.raw" 2>/dev/null || echo 0)
  xdotool click 1
  for _ in $(seq 50); do [[ -z "$(alarm_window)" ]] && break; sleep 0.1; done
  [[ -z "$(alarm_window)" ]] || fail "OK did not close the alarm window"
}
end_clock() { kill "$APP" 2>/dev/null || true; wait "$APP" 2>/dev/null || true; }

# 1. The first sound of RINGS rings.
parec --device=null.monitor --format=s16le --rate=44100 --channels=1 --latency-msec=10 \
  --raw >"$WORK/monitor.raw" &
RECORDER=$!
PIDS+=("$RECORDER")
for ring in $(seq "$RINGS"); do
  start_clock $(( $(date +%s) + 3 ))
  wait_ring
  shown_bytes=$(stat -c %s "$WORK/monitor.raw")
  sleep 1
  anchor=$(date +%s.%N)
  anchor_bytes=$(stat -c %s "$WORK/monitor.raw")
  # The first sample that is not silence after the window was seen, as a moment on the wall clock.
  python3 - "$WORK/monitor.raw" "$shown_bytes" "$anchor_bytes" "$anchor" "$SHOWN" >>"$WORK/first" <<'PY'
import sys, array
path, start, end, anchor, shown = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
# From a little before the window was seen (the recorder lags the sink by its latency).
start = max(0, start - 4410 * 2) // 2 * 2
samples = array.array('h', open(path, 'rb').read()[start:end // 2 * 2])
first = next((i for i, v in enumerate(samples) if abs(v) > 64), None)
if first is None:
    print("none")
else:
    at = anchor - (len(samples) - first) / 44100
    print(f"{(at - shown) * 1000:.0f}")
PY
  echo "alarm_process_bench: ring $ring: first sound $(tail -1 "$WORK/first") ms after the window" >&2
  click_ok
  # The last sample that is not silence after OK, against the click.
  sleep 0.5
  anchor=$(date +%s.%N)
  anchor_bytes=$(stat -c %s "$WORK/monitor.raw")
  python3 - "$WORK/monitor.raw" "$CLICKED_BYTES" "$anchor_bytes" "$anchor" "$CLICKED" >>"$WORK/last" <<'PY'
import sys, array
path, start, end, anchor, clicked = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
start = max(0, start - 4410 * 2) // 2 * 2
samples = array.array('h', open(path, 'rb').read()[start:end // 2 * 2])
last = next((i for i in range(len(samples) - 1, -1, -1) if abs(samples[i]) > 64), None)
print("none" if last is None else f"{(anchor - (len(samples) - 1 - last) / 44100 - clicked) * 1000:.0f}")
PY
  echo "alarm_process_bench: ring $ring: last sound $(tail -1 "$WORK/last") ms after the click on OK" >&2
  end_clock
done
kill "$RECORDER" 2>/dev/null || true
wait "$RECORDER" 2>/dev/null || true

# 2. One clock: silent, ringing, silent again after OK; the recorder gone.
due=$(( $(date +%s) + WARMUP + PHASE_SECONDS + 2 ))
start_clock "$due"
sleep "$WARMUP"
echo "alarm_process_bench: silent phase, ${PHASE_SECONDS} s (alarm due at $(date -d "@$due" +%T))" >&2
measure silent "$APP"
wait_ring
sleep 1
echo "alarm_process_bench: ringing phase, ${PHASE_SECONDS} s" >&2
before_threads=$(task_sample "$APP")
measure ringing "$APP"
after_threads=$(task_sample "$APP")
click_ok
sleep 2
echo "alarm_process_bench: after OK, ${PHASE_SECONDS} s" >&2
measure after-OK "$APP"
end_clock

# 3. paplay, the same sound, long enough for the phase, as a desktop player with a large buffer.
python3 - "$ALARM01" "$WORK/long.wav" $(( PHASE_SECONDS / 5 + 3 )) <<'PY'
import sys, struct
image = open(sys.argv[1], 'rb').read()
size = struct.unpack('<I', image[40:44])[0]
data = image[44:44 + size] * int(sys.argv[3])
open(sys.argv[2], 'wb').write(image[:4] + struct.pack('<I', 36 + len(data)) + image[8:40] +
                              struct.pack('<I', len(data)) + data)
PY
paplay --latency-msec=2000 --process-time-msec=1000 "$WORK/long.wav" &
PAPLAY=$!
PIDS+=("$PAPLAY")
sleep 1
echo "alarm_process_bench: paplay, ${PHASE_SECONDS} s" >&2
measure paplay "$PAPLAY"
kill "$PAPLAY" 2>/dev/null || true

awk -v secs="$PHASE_SECONDS" -v server="$SERVER" '
  function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
  { name[NR] = $1; cpu[NR] = $2; wk[NR] = $3; th[NR] = $4 }
  END {
    printf "\nThe clock around an alarm, %d s per phase (one process, Xvfb, %s), beside paplay\n\n", secs, server
    printf "%-10s %10s %12s %10s %8s %16s\n", "phase", "CPU ms", "CPU ms/min", "wakeups/s", "threads", "CPU / paplay"
    for (i = 1; i <= NR; i++)
      printf "%-10s %10.1f %12.1f %10.2f %8d %16s\n", name[i], cpu[i] / 1000, cpu[i] / 1000 * 60 / secs, wk[i] / secs, th[i], ratio(cpu[i], cpu[4])
    if (th[3] > th[1]) { print "\nalarm_process_bench: a thread is left after the sound stopped" > "/dev/stderr"; exit 1 }
  }' "$WORK/rows"

echo
echo "Per thread of the clock while ringing: wake-ups a second (voluntary + involuntary), CPU ms a minute:"
join <(sort <<<"$before_threads") <(sort <<<"$after_threads") |
  awk -v secs="$PHASE_SECONDS" '{printf "  %-16s %6.2f %8.1f\n", $2, ($7 + $8 - $3 - $4) / secs, ($9 - $5) / 1e6 * 60 / secs}'

echo
sort -n "$WORK/first" | awk -v rings="$RINGS" '
  $1 != "none" { v[++n] = $1; if ($1 <= 100) fast++ }
  END {
    if (n == 0) { print "First sound: none reached the sink"; exit 1 }
    printf "First sound at the sink after the alarm window showed, %d rings: min %d ms, median %d ms, max %d ms; within 100 ms: %d of %d\n",
      rings, v[1], v[int((n + 1) / 2)], v[n], fast, rings
  }'
sort -n "$WORK/last" | awk -v rings="$RINGS" '
  $1 != "none" { v[++n] = $1; if ($1 <= 100) quick++ }
  END {
    if (n == 0) { print "Silence after OK: no sound before the click either"; exit }
    printf "Last sound at the sink after the click on OK, %d rings: min %d ms, median %d ms, max %d ms; within 100 ms: %d of %d\n",
      rings, v[1], v[int((n + 1) / 2)], v[n], quick, rings
  }'
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
