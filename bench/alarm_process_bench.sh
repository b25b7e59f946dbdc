#!/usr/bin/env bash
# What the alarm costs the running clock: one real `pendrel -nosplash` in a private Xvfb, its sound
# going to SDL's dummy driver (which runs the same audio thread at the same pace as a sound card),
# measured over three phases of one run:
#   silent     the alarm armed, no sound played yet: the reference
#   ringing    the alarm window open, the sound looping
#   after OK   silent again: the audio device must be closed and its thread gone
# Per phase: CPU (the threads' schedstat on-CPU time), wake-ups (context switches of all threads)
# and the number of threads. Ratios are against the silent phase of the same run.
#
#   bench/alarm_process_bench.sh [seconds per phase] [path/to/pendrel]     (20 s, build/pendrel)
#
# AUDIO picks the way to the sound: `dummy` (SDL's, the default), `pulseaudio` (SDL's PulseAudio
# driver) or `alsa` (SDL's ALSA driver through ALSA's pulse plugin). The last two play into a private
# PulseAudio server with a null sink, whose monitor is recorded: the run then also says how long after
# the alarm window showed its first sound reached the sink.
set -euo pipefail

PHASE_SECONDS=${1:-20}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PENDREL=${2:-$ROOT/build/pendrel}
WARMUP=3
[[ "$PHASE_SECONDS" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [seconds] [path/to/pendrel]" >&2; exit 2; }
[[ -x "$PENDREL" ]] || { echo "alarm_process_bench: no program at $PENDREL (build it first)" >&2; exit 2; }

BENCH_NAME=alarm_process_bench
source "$ROOT/bench/lib.sh"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset WAYLAND_DISPLAY SESSION_MANAGER || true

export AUDIO=${AUDIO:-dummy}
case $AUDIO in dummy | pulseaudio | alsa) ;; *) fail "AUDIO must be dummy, pulseaudio or alsa" ;; esac

start_xvfb alarm
export DISPLAY=$XVFB_DISPLAY

# "cpu_ns wakeups threads" of the process now.
sample() { task_sample "$1" | awk '{ns += $5; sw += $3 + $4; n++} END{print ns + 0, sw + 0, n + 0}'; }
# measure NAME: one phase of PHASE_SECONDS; appends "name cpu_us wakeups threads_at_end".
measure() {
  local before after
  kill -0 "$APP" 2>/dev/null || fail "the clock ended before the phase '$1'"
  before=$(sample "$APP")
  sleep "$PHASE_SECONDS"
  after=$(sample "$APP")
  read -r n0 w0 _ <<<"$before"
  read -r n1 w1 t1 <<<"$after"
  echo "$1 $(( (n1 - n0) / 1000 )) $(( w1 - w0 )) $t1" >>"$WORK/rows"
}
alarm_window() { xdotool search --onlyvisible --name '^Alarm$' 2>/dev/null | head -1 || true; }

home=$WORK/home
mkdir -p "$home"
if [[ $AUDIO != dummy ]]; then
  command -v pulseaudio >/dev/null && command -v parec >/dev/null ||
    fail "AUDIO=$AUDIO needs pulseaudio and parec (scripts/install-deps bench)"
  # A private server with one null sink; nothing of the user's own sound setup takes part.
  mkdir -p "$WORK/pulse"
  HOME=$WORK/pulse PULSE_RUNTIME_PATH=$WORK/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    -L module-null-sink -L module-native-protocol-unix >"$WORK/pulse.log" 2>&1 &
  PIDS+=("$!")
  export PULSE_SERVER=unix:$WORK/pulse/native PULSE_COOKIE=$WORK/pulse/cookie
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(tail -3 "$WORK/pulse.log")"
  # ALSA's default device, through the pulse plugin, reaches the same server.
  printf 'pcm.!default { type pulse }\nctl.!default { type pulse }\n' >"$home/.asoundrc"
  # The sink's output from now on, at a small latency so the recording follows the sink closely, as
  # a sound card would. A recorder this quick makes the sink (and so the clock) wake more often: it
  # stops once the first second of the alarm is recorded, before the ringing phase.
  parec --device=null.monitor --format=s16le --rate=44100 --channels=1 --latency-msec=10 \
    --raw >"$WORK/monitor.raw" &
  RECORDER=$!
  PIDS+=("$RECORDER")
fi
"$ROOT/scripts/write-test-config" "$home/.config/pendrel/pendrel.cfg"
due=$(( $(date +%s) + WARMUP + PHASE_SECONDS + 2 ))
sed -i "s/^On=0/On=-1/; s/^Time=12:00:00/Time=$(date -d "@$due" +%H:%M:%S)/" "$home/.config/pendrel/pendrel.cfg"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$WORK \
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=$AUDIO "$PENDREL" -nosplash >"$WORK/pendrel.log" 2>&1 &
APP=$!
PIDS+=("$APP")
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^frmPendrel$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep "$WARMUP"
echo "alarm_process_bench: silent phase, ${PHASE_SECONDS} s (alarm due at $(date -d "@$due" +%T))" >&2
measure silent

for _ in $(seq 1000); do [[ -n "$(alarm_window)" ]] && break; sleep 0.01; done
shown=$(date +%s.%N)
echo "alarm_process_bench: the alarm window showed $(awk -v s="$shown" -v d="$due" 'BEGIN{printf "%.0f", (s - d) * 1000}') ms after its second began" >&2
win=$(alarm_window)
[[ -n "$win" ]] || fail "the alarm did not ring: $(tail -5 "$WORK/pendrel.log")"
sleep 1
if [[ $AUDIO != dummy ]]; then
  # Where the recording stands now: the anchor of its timeline on the wall clock (within the
  # recorder's 10 ms, once it runs steadily).
  monitor_end=$(date +%s.%N)
  monitor_bytes=$(stat -c %s "$WORK/monitor.raw")
  kill "$RECORDER"
  wait "$RECORDER" 2>/dev/null || true
fi
echo "alarm_process_bench: ringing phase, ${PHASE_SECONDS} s" >&2
before_threads=$(task_sample "$APP")
measure ringing
after_threads=$(task_sample "$APP")

# OK, a label near the window's bottom right corner.
read -r x y < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
xdotool mousemove --sync $((x + 265)) $((y + 187)) click 1
for _ in $(seq 50); do [[ -z "$(alarm_window)" ]] && break; sleep 0.1; done
[[ -z "$(alarm_window)" ]] || fail "OK did not close the alarm window"
sleep 2
echo "alarm_process_bench: after OK, ${PHASE_SECONDS} s" >&2
measure "after-OK"

awk -v secs="$PHASE_SECONDS" '
  function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
  { name[NR] = $1; cpu[NR] = $2; wk[NR] = $3; th[NR] = $4 }
  END {
    printf "\nThe clock around an alarm, %d s per phase (one process, Xvfb, SDL audio driver %s)\n\n", secs, ENVIRON["AUDIO"]
    printf "%-10s %10s %10s %8s %14s %16s\n", "phase", "CPU ms", "wakeups/s", "threads", "CPU / silent", "wakeups / silent"
    for (i = 1; i <= NR; i++)
      printf "%-10s %10.1f %10.2f %8d %14s %16s\n", name[i], cpu[i] / 1000, wk[i] / secs, th[i], ratio(cpu[i], cpu[1]), ratio(wk[i], wk[1])
    if (th[3] > th[1]) { print "\nalarm_process_bench: a thread is left after the sound stopped" > "/dev/stderr"; exit 1 }
  }' "$WORK/rows"

echo
echo "Wake-ups a second per thread while ringing (voluntary + involuntary):"
join <(sort <<<"$before_threads") <(sort <<<"$after_threads") |
  awk -v secs="$PHASE_SECONDS" '{printf "  %-16s %6.2f\n", $2, ($7 + $8 - $3 - $4) / secs}'

if [[ $AUDIO != dummy ]]; then
  # The first sample of the recording that is not silence, as a moment on the wall clock.
  # Seconds from the first sample that is not silence to the anchor.
  before_anchor=$(python3 - "$WORK/monitor.raw" "$monitor_bytes" <<'PY'
import sys, array
data = open(sys.argv[1], 'rb').read()[:int(sys.argv[2]) // 2 * 2]
samples = array.array('h', data)
first = next((i for i, v in enumerate(samples) if abs(v) > 64), None)
print(-1 if first is None else (len(samples) - first) / 44100)
PY
)
  [[ $before_anchor != -1 ]] || fail "no sound reached the sink"
  awk -v e="$monitor_end" -v b="$before_anchor" -v w="$shown" 'BEGIN {
    printf "\nFirst sound at the sink: %.0f ms after the alarm window showed (%s)\n", (e - b - w) * 1000, ENVIRON["AUDIO"] }'
fi
