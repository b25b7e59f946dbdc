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
"$ROOT/scripts/write-test-config" "$home/.config/pendrel/pendrel.cfg"
due=$(( $(date +%s) + WARMUP + PHASE_SECONDS + 2 ))
sed -i "s/^On=0/On=-1/; s/^Time=12:00:00/Time=$(date -d "@$due" +%H:%M:%S)/" "$home/.config/pendrel/pendrel.cfg"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$WORK \
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$PENDREL" -nosplash >"$WORK/pendrel.log" 2>&1 &
APP=$!
PIDS+=("$APP")
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^frmPendrel$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep "$WARMUP"
echo "alarm_process_bench: silent phase, ${PHASE_SECONDS} s (alarm due at $(date -d "@$due" +%T))" >&2
measure silent

for _ in $(seq 100); do [[ -n "$(alarm_window)" ]] && break; sleep 0.1; done
win=$(alarm_window)
[[ -n "$win" ]] || fail "the alarm did not ring: $(tail -5 "$WORK/pendrel.log")"
sleep 1
echo "alarm_process_bench: ringing phase, ${PHASE_SECONDS} s" >&2
measure ringing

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
    printf "\nThe clock around an alarm, %d s per phase (one process, Xvfb, SDL dummy audio driver)\n\n", secs
    printf "%-10s %10s %10s %8s %14s %16s\n", "phase", "CPU ms", "wakeups/s", "threads", "CPU / silent", "wakeups / silent"
    for (i = 1; i <= NR; i++)
      printf "%-10s %10.1f %10.2f %8d %14s %16s\n", name[i], cpu[i] / 1000, wk[i] / secs, th[i], ratio(cpu[i], cpu[1]), ratio(wk[i], wk[1])
    if (th[3] > th[1]) { print "\nalarm_process_bench: a thread is left after the sound stopped" > "/dev/stderr"; exit 1 }
  }' "$WORK/rows"
