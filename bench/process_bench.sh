#!/usr/bin/env bash
# Whole-process cost of the running clock beside xclock, each in its own private Xvfb.
#
#   bench/process_bench.sh [seconds] [path/to/pendrel]     (60 s and build/pendrel unless told)
#
# Two runs of `seconds` each: Pendrel digital, then Pendrel analog at the big size; in each run
# `xclock -digital -update 1` and `xclock -update 1` run beside it over the same seconds, so the
# ratios compare processes measured at the same time on the same (shared) machine.
# Per process, over the window that starts after a 3 s warm-up:
#   CPU       utime+stime of /proc/PID/stat (clock ticks, coarse) and the sum of the threads'
#             on-CPU time from /proc/PID/task/*/schedstat (nanoseconds, the precise figure)
#   X server  the CPU time of that client's own Xvfb (xclock draws in the server, Pendrel in the
#             client, so the sum is the fair comparison)
#   peak RSS  VmHWM of /proc/PID/status at the end
#   wake-ups  voluntary + involuntary context switches, summed over /proc/PID/task/*/status
set -euo pipefail

RUN_SECONDS=${1:-60}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PENDREL=${2:-$ROOT/build/pendrel}
WARMUP=3
[[ "$RUN_SECONDS" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [seconds] [path/to/pendrel]" >&2; exit 2; }
[[ -x "$PENDREL" ]] || { echo "process_bench: no program at $PENDREL (build it first)" >&2; exit 2; }
for tool in Xvfb xclock xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "process_bench: $tool is missing (scripts/install-deps)" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/pendrel-procbench.XXXXXX)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset WAYLAND_DISPLAY SESSION_MANAGER || true
CLK_TCK=$(getconf CLK_TCK)

fail() { echo "process_bench: $*" >&2; exit 1; }

# start_xvfb NAME: starts a private X server; sets XVFB_PID and XVFB_DISPLAY.
start_xvfb() {
  local file=$WORK/$1.display
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$file" 2>"$WORK/$1.xvfb.log" &
  XVFB_PID=$!
  PIDS+=("$XVFB_PID")
  for _ in $(seq 100); do [[ -s "$file" ]] && break; sleep 0.05; done
  [[ -s "$file" ]] || fail "Xvfb did not start: $(cat "$WORK/$1.xvfb.log")"
  XVFB_DISPLAY=":$(head -1 "$file")"
}

# wait_window DISPLAY NAME-REGEX: prints the id of the first visible window of that name.
wait_window() {
  local id=
  for _ in $(seq 100); do
    id=$(DISPLAY=$1 xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The settings file the clock reads at start: the defaults, digital or analog at the big size.
write_config() {
  "$(dirname "${BASH_SOURCE[0]}")/../scripts/write-test-config" "$1/pendrel/pendrel.cfg" "$2" "$3"
}

# sample PID: "cpu_ticks cpu_ns wakeups" of the process now.
sample() {
  local pid=$1 ticks ns=0 sw=0 f v
  ticks=$(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')
  for f in /proc/"$pid"/task/*/schedstat; do
    read -r v _ <"$f" 2>/dev/null && ns=$((ns + v))
  done
  for f in /proc/"$pid"/task/*/status; do
    v=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches:/{s += $2} END{print s + 0}' "$f" 2>/dev/null || echo 0)
    sw=$((sw + v))
  done
  echo "$ticks $ns $sw"
}

peak_rss_kib() { awk '/^VmHWM:/{print $2}' "/proc/$1/status"; }

# run_once RUN ANALOG SIZE: one measurement run; appends rows "run name cpu_ms_from_ticks cpu_us
# xserver_us rss_kib wakeups" to $WORK/rows.
run_once() {
  local run=$1 analog=$2 size=$3
  local -a names=() pids=() servers=()
  local home=$WORK/$run/home
  mkdir -p "$home"
  write_config "$home/.config" "$analog" "$size"

  start_xvfb "$run-pendrel"
  local dpy_pendrel=$XVFB_DISPLAY
  servers+=("$XVFB_PID")
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_RUNTIME_DIR=$WORK/$run QT_QPA_PLATFORM=xcb DISPLAY=$dpy_pendrel \
    "$PENDREL" -nosplash >"$WORK/$run-pendrel.log" 2>&1 &
  pids+=($!); PIDS+=($!); names+=("pendrel")

  start_xvfb "$run-xclock-digital"
  local dpy_xd=$XVFB_DISPLAY
  servers+=("$XVFB_PID")
  DISPLAY=$dpy_xd xclock -digital -update 1 >"$WORK/$run-xclockd.log" 2>&1 &
  pids+=($!); PIDS+=($!); names+=("xclock-digital")

  start_xvfb "$run-xclock-analog"
  local dpy_xa=$XVFB_DISPLAY
  servers+=("$XVFB_PID")
  DISPLAY=$dpy_xa xclock -update 1 >"$WORK/$run-xclocka.log" 2>&1 &
  pids+=($!); PIDS+=($!); names+=("xclock-analog")

  local win
  win=$(wait_window "$dpy_pendrel" '^frmPendrel$') || fail "the clock window did not appear ($run): $(tail -5 "$WORK/$run-pendrel.log")"
  wait_window "$dpy_xd" '^xclock$' >/dev/null || fail "xclock -digital did not appear"
  wait_window "$dpy_xa" '^xclock$' >/dev/null || fail "xclock did not appear"

  sleep "$WARMUP"
  # The clock must be in the mode this run measures.
  local geometry
  geometry=$(DISPLAY=$dpy_pendrel xwininfo -id "$win" | awk '/^  Width/{w=$NF} /^  Height/{h=$NF} END{print w "x" h}')
  if [[ "$analog" == "-1" ]]; then
    [[ "$geometry" == "200x200" ]] || fail "the analog clock is $geometry, not 200x200"
  else
    [[ "$geometry" != "200x200" ]] || fail "the digital clock has the dial's size"
  fi

  local -a before=() server_before=()
  local i
  for i in "${!pids[@]}"; do
    before[i]=$(sample "${pids[i]}")
    server_before[i]=$(sample "${servers[i]}")
  done
  echo "process_bench: run '$run' measuring ${RUN_SECONDS} s (pendrel $geometry)" >&2
  sleep "$RUN_SECONDS"
  for i in "${!pids[@]}"; do
    kill -0 "${pids[i]}" 2>/dev/null || fail "${names[i]} ended during the run ($run)"
    local after server_after rss
    after=$(sample "${pids[i]}")
    server_after=$(sample "${servers[i]}")
    rss=$(peak_rss_kib "${pids[i]}")
    read -r t0 n0 w0 <<<"${before[i]}"
    read -r t1 n1 w1 <<<"$after"
    read -r _ s0 _ <<<"${server_before[i]}"
    read -r _ s1 _ <<<"$server_after"
    echo "$run ${names[i]} $(( (t1 - t0) * 1000 / CLK_TCK )) $(( (n1 - n0) / 1000 )) $(( (s1 - s0) / 1000 )) $rss $(( w1 - w0 ))" >>"$WORK/rows"
  done
  for i in "${!pids[@]}"; do kill "${pids[i]}" "${servers[i]}" 2>/dev/null || true; done
  for i in "${!pids[@]}"; do wait "${pids[i]}" "${servers[i]}" 2>/dev/null || true; done
}

run_once digital 0 Medium
run_once analog -1 Big

awk -v secs="$RUN_SECONDS" '
  function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
  { run[NR] = $1; name[NR] = $2; tick[NR] = $3; cpu[NR] = $4; xs[NR] = $5; rss[NR] = $6; wk[NR] = $7
    key = $1 "/" $2; K[key] = NR }
  END {
    printf "\nWhole process over %d s (after %d s warm-up), each client in its own Xvfb\n\n", secs, 3
    printf "%-8s %-15s %10s %10s %10s %10s %10s %9s\n", "run", "process", "CPU ms", "(ticks ms)", "Xvfb ms", "CPU+X ms", "peak RSS", "wakeups/s"
    for (i = 1; i <= NR; i++)
      printf "%-8s %-15s %10.1f %10d %10.1f %10.1f %7.1f MiB %9.2f\n", run[i], name[i], cpu[i] / 1000, tick[i], xs[i] / 1000, (cpu[i] + xs[i]) / 1000, rss[i] / 1024, wk[i] / secs
    printf "\nRatios pendrel / xclock in the same run (CPU from schedstat; >1 means pendrel costs more)\n\n"
    printf "%-36s %8s %8s %8s %8s %8s\n", "pair", "CPU", "Xvfb", "CPU+X", "peakRSS", "wakeups"
    split("digital/xclock-digital analog/xclock-analog digital/xclock-analog analog/xclock-digital", pairs, " ")
    for (p = 1; p <= 4; p++) {
      split(pairs[p], pr, "/")
      a = K[pr[1] "/pendrel"]; b = K[pr[1] "/" pr[2]]
      printf "%-36s %8s %8s %8s %8s %8s\n", "pendrel " pr[1] " / " pr[2], ratio(cpu[a], cpu[b]), ratio(xs[a], xs[b]), ratio(cpu[a] + xs[a], cpu[b] + xs[b]), ratio(rss[a], rss[b]), ratio(wk[a], wk[b])
    }
  }' "$WORK/rows"
