#!/usr/bin/env bash
# Whole-process cost of the running clock beside a minimal Qt Widgets clock (bench/minimal_qt_clock,
# built with the benchmarks: the floor for any clock in Qt Widgets) and beside xclock, each client
# in its own private Xvfb.
#
#   bench/process_bench.sh [options] [seconds] [path/to/pendrel]
#
#   seconds              length of each idle run (60 unless told)
#   path/to/pendrel      the program (build/pendrel unless told)
#   --displays "A B C D" X display numbers for the four servers of a run (Pendrel, xclock
#                        -digital, xclock, the minimal Qt clock); unless told each server picks a
#                        free one (-displayfd)
#   --sample-every N     seconds between memory samples during an idle run (10)
#   --startups N         start-ups of each program in the start-up phase (7; 0 leaves it out)
#   --modes LIST         idle runs to do, of "digital,analog" (both)
#
# Phases:
#  1. Start-up: from just before the start to the end of the first frame the X server draws
#     (bench/paint_watch, X DAMAGE events), the median of N, interleaved: Pendrel -nosplash digital
#     and analog Big without a session bus, the minimal Qt clock, xclock -digital -update 1 and
#     xclock -update 1; then
#     Pendrel with a session bus as on a desktop (a private dbus-daemon with the accessibility bus
#     launcher). Afterwards no dbus-daemon or dbus-launch may be left that a run without a bus
#     started (each such run is tagged in its environment, and /proc is searched for the tag).
#  2. Idle runs, one per mode, of `seconds` after a 3 s warm-up: Pendrel (digital against
#     `xclock -digital -update 1`, analog Big against `xclock -update 1`), the minimal Qt clock and
#     both xclocks over the same seconds. Per process:
#       CPU        sum of the threads' on-CPU time (/proc/PID/task/*/schedstat, nanoseconds)
#       X server   the CPU time of that client's own Xvfb (xclock draws in the server, Pendrel in
#                  the client and sends pictures: the sum is the fair comparison)
#       wake-ups   voluntary and involuntary context switches per thread (/proc/PID/task/*/status)
#       memory     USS = Private_Clean + Private_Dirty, RSS and PSS from /proc/PID/smaps_rollup,
#                  sampled every --sample-every seconds: at the end and its growth over the run
#       lag        per wall-clock second, how late after the whole second the frame showing it was
#                  complete as the X server drew it; seconds without a frame (skipped) or with
#                  more than one (repeated)
# Ratios are Pendrel / the minimal Qt clock and Pendrel / xclock of the same run. Absolute times
# mean little on a shared machine.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUN_SECONDS=60
PENDREL=$ROOT/build/pendrel
DISPLAYS=()
SAMPLE_EVERY=10
STARTUPS=7
MODES=digital,analog
WARMUP=3
positional=()
while (($#)); do
  case "$1" in
    --displays) read -r -a DISPLAYS <<<"${2//,/ }"; shift 2 ;;
    --sample-every) SAMPLE_EVERY=$2; shift 2 ;;
    --startups) STARTUPS=$2; shift 2 ;;
    --modes) MODES=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) positional+=("$1"); shift ;;
  esac
done
[[ ${#positional[@]} -ge 1 ]] && RUN_SECONDS=${positional[0]}
[[ ${#positional[@]} -ge 2 ]] && PENDREL=${positional[1]}
usage() { echo "usage: $0 [--displays \"A B C D\"] [--sample-every N] [--startups N] [--modes digital,analog] [seconds] [path/to/pendrel]" >&2; exit 2; }
[[ "$RUN_SECONDS" =~ ^[1-9][0-9]*$ && "$SAMPLE_EVERY" =~ ^[1-9][0-9]*$ && "$STARTUPS" =~ ^[0-9]+$ ]] || usage
[[ ${#DISPLAYS[@]} -eq 0 || ${#DISPLAYS[@]} -eq 4 ]] || usage
[[ -x "$PENDREL" ]] || { echo "process_bench: no program at $PENDREL (build it first)" >&2; exit 2; }
WATCH=$(dirname "$PENDREL")/paint_watch
[[ -x "$WATCH" ]] || { echo "process_bench: no $WATCH (build it first)" >&2; exit 2; }
MINIMAL=$(dirname "$PENDREL")/minimal_qt_clock
[[ -x "$MINIMAL" ]] || { echo "process_bench: no $MINIMAL (build it first)" >&2; exit 2; }
for tool in Xvfb xclock xdotool dbus-daemon python3; do
  command -v "$tool" >/dev/null || { echo "process_bench: $tool is missing (scripts/install-deps)" >&2; exit 2; }
done

BENCH_NAME=process_bench
source "$ROOT/bench/lib.sh"
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS QT_XCB_NO_MITSHM || true
export XDG_RUNTIME_DIR=$WORK/runtime   # no session bus socket in it
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
TAG=pendrel-bench-$$-$RANDOM


stop() {
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

# Settings for a run: the defaults, digital or analog at the big size, in a home of its own.
make_home() {
  local home=$WORK/$1/home
  mkdir -p "$home"
  "$ROOT/scripts/write-test-config" "$home/.config/pendrel/pendrel.cfg" "$2" Big
  echo "$home"
}

# pendrel_env HOME: the environment of a clock run.
pendrel_env() {
  echo "HOME=$1 XDG_CONFIG_HOME=$1/.config XDG_DATA_HOME=$1/.local/share PENDREL_BENCH_TAG=$TAG"
}

# ---- 1. Start-up ----
startup_phase() {
  local n=$1 home_d home_a i name
  home_d=$(make_home startup-digital 0)
  home_a=$(make_home startup-analog -1)
  # One server for all: the programs start one after the other, each alone on it.
  start_xvfb startup "${DISPLAYS[0]:-}"
  local display=$XVFB_DISPLAY server=$XVFB_PID
  # The desktop case: a session bus with the accessibility bus launcher on it.
  local bus_address bus_pid
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/bus.address" 4>"$WORK/bus.pid"
  bus_address=$(head -1 "$WORK/bus.address")
  bus_pid=$(head -1 "$WORK/bus.pid")
  PIDS+=("$bus_pid")
  if [[ -x /usr/libexec/at-spi-bus-launcher ]]; then
    DBUS_SESSION_BUS_ADDRESS=$bus_address DISPLAY=$display \
      /usr/libexec/at-spi-bus-launcher >/dev/null 2>&1 &
    PIDS+=($!)
    sleep 0.3
  fi

  echo "process_bench: start-up, $n of each" >&2
  for i in $(seq "$n"); do
    for name in pendrel-digital pendrel-analog qt-minimal xclock-digital xclock-analog pendrel-bus; do
      local -a cmd=()
      case $name in
        pendrel-digital) cmd=(env $(pendrel_env "$home_d") "$PENDREL" -nosplash) ;;
        pendrel-analog) cmd=(env $(pendrel_env "$home_a") "$PENDREL" -nosplash) ;;
        pendrel-bus) cmd=(env $(pendrel_env "$home_d") DBUS_SESSION_BUS_ADDRESS="$bus_address" "$PENDREL" -nosplash) ;;
        qt-minimal) cmd=("$MINIMAL") ;;
        xclock-digital) cmd=(xclock -digital -update 1) ;;
        xclock-analog) cmd=(xclock -update 1) ;;
      esac
      DISPLAY=$display "$WATCH" --seconds 0.2 --warmup 0 -- "${cmd[@]}" \
        >"$WORK/startup-$name-$i.out" 2>>"$WORK/startup-$name.log" || true
      awk -v n="$name" '/^startup_ms/{print n, $2}' "$WORK/startup-$name-$i.out" >>"$WORK/startups"
    done
  done
  # Left behind by a run without a session bus: any D-Bus process carrying the runs' tag.
  local left=0 pid
  sleep 0.3
  for pid in $(pgrep -u "$(id -u)" -f 'dbus-(daemon|launch)' || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "PENDREL_BENCH_TAG=$TAG" && left=$((left + 1))
  done
  echo "dbus_left $left" >>"$WORK/startups"
  stop "$bus_pid" "$server"
}

# ---- 2. Idle runs ----
cpu_ns() { task_sample "$1" | awk '{s += $5} END{print s + 0}'; }
memory() { awk '/^Rss:/{r=$2} /^Pss:/{p=$2} /^Private_Clean:/{c=$2} /^Private_Dirty:/{d=$2} END{print r, p, c, d}' "/proc/$1/smaps_rollup"; }

idle_run() {
  local run=$1 analog=$2 home i
  home=$(make_home "$run" "$analog")
  local -a names=(pendrel xclock-digital xclock-analog qt-minimal) servers=() pids=()
  local -a cmds0=(env $(pendrel_env "$home") "$PENDREL" -nosplash)
  for i in 0 1 2 3; do
    start_xvfb "$run-${names[i]}" "${DISPLAYS[i]:-}"
    servers+=("$XVFB_PID")
    local -a cmd
    case $i in
      0) cmd=("${cmds0[@]}") ;;
      1) cmd=(xclock -digital -update 1) ;;
      2) cmd=(xclock -update 1) ;;
      3) cmd=("$MINIMAL") ;;
    esac
    DISPLAY=$XVFB_DISPLAY "$WATCH" --seconds $((RUN_SECONDS + 2)) --warmup "$WARMUP" \
      --pid-file "$WORK/$run-${names[i]}.pid" -- "${cmd[@]}" >"$WORK/$run-${names[i]}.watch" 2>"$WORK/$run-${names[i]}.log" &
    PIDS+=($!)
    pids+=($!)
  done
  local -a clients=()
  for i in 0 1 2 3; do
    for _ in $(seq 100); do [[ -s "$WORK/$run-${names[i]}.pid" ]] && break; sleep 0.05; done
    clients+=("$(cat "$WORK/$run-${names[i]}.pid")")
  done
  sleep "$WARMUP"
  echo "process_bench: run '$run' measuring ${RUN_SECONDS} s" >&2
  for i in 0 1 2 3; do
    kill -0 "${clients[i]}" 2>/dev/null || fail "${names[i]} is not running ($run): $(tail -3 "$WORK/$run-${names[i]}.log")"
    task_sample "${clients[i]}" >"$WORK/$run-${names[i]}.tasks0"
    echo "$(cpu_ns "${servers[i]}")" >"$WORK/$run-${names[i]}.xcpu0"
  done
  local elapsed=0 step
  while ((elapsed < RUN_SECONDS)); do
    step=$((RUN_SECONDS - elapsed < SAMPLE_EVERY ? RUN_SECONDS - elapsed : SAMPLE_EVERY))
    sleep "$step"
    elapsed=$((elapsed + step))
    for i in 0 1 2 3; do
      echo "$elapsed $(memory "${clients[i]}")" >>"$WORK/$run-${names[i]}.memory"
    done
  done
  for i in 0 1 2 3; do
    kill -0 "${clients[i]}" 2>/dev/null || fail "${names[i]} ended during the run ($run)"
    task_sample "${clients[i]}" >"$WORK/$run-${names[i]}.tasks1"
    echo "$(cpu_ns "${servers[i]}")" >"$WORK/$run-${names[i]}.xcpu1"
  done
  # paint_watch ends each client after its own span and prints the lag.
  for i in 0 1 2 3; do wait "${pids[i]}" 2>/dev/null || true; done
  stop "${servers[@]}"
}

if ((STARTUPS > 0)); then startup_phase "$STARTUPS"; fi
[[ ",$MODES," == *,digital,* ]] && idle_run digital 0
[[ ",$MODES," == *,analog,* ]] && idle_run analog -1

python3 - "$WORK" "$RUN_SECONDS" "$MODES" <<'PY'
import os, statistics, sys

work, seconds, modes = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(",")

def ratio(a, b):
    return f"{a / b:.2f}" if b else "-"

path = os.path.join(work, "startups")
if os.path.exists(path):
    times, left = {}, None
    for line in open(path):
        name, value = line.split()
        if name == "dbus_left":
            left = int(value)
        else:
            times.setdefault(name, []).append(float(value))
    print("\nStart-up to the first drawn frame (ms; median, min-max of", max(len(v) for v in times.values()), "runs)\n")
    med = {n: statistics.median(v) for n, v in times.items()}
    for n in ["pendrel-digital", "pendrel-analog", "qt-minimal", "xclock-digital", "xclock-analog", "pendrel-bus"]:
        if n in times:
            print(f"  {n:<18} {med[n]:7.1f}   ({min(times[n]):.1f}-{max(times[n]):.1f})")
    if "qt-minimal" in med and "pendrel-digital" in med:
        print(f"\n  pendrel digital / minimal Qt clock         {ratio(med['pendrel-digital'], med['qt-minimal'])}")
        print(f"  pendrel analog / minimal Qt clock          {ratio(med['pendrel-analog'], med['qt-minimal'])}")
    if "xclock-digital" in med and "pendrel-digital" in med:
        print(f"\n  pendrel digital / xclock -digital          {ratio(med['pendrel-digital'], med['xclock-digital'])}")
    if "xclock-analog" in med and "pendrel-analog" in med:
        print(f"  pendrel analog / xclock                     {ratio(med['pendrel-analog'], med['xclock-analog'])}")
    if "pendrel-bus" in med:
        print(f"  pendrel digital with a session bus / without {ratio(med['pendrel-bus'], med['pendrel-digital'])}")
    print(f"  D-Bus processes left behind by runs without a bus: {left}")

def tasks(prefix):
    def load(suffix):
        rows = {}
        for line in open(prefix + suffix):
            tid, name, v, n, ns = line.split()
            rows[tid] = (name, int(v), int(n), int(ns))
        return rows
    before, after = load(".tasks0"), load(".tasks1")
    out = []
    for tid, (name, v, n, ns) in after.items():
        v0, n0, ns0 = before.get(tid, (name, 0, 0, 0))[1:]
        out.append((name, (v - v0) / seconds, (n - n0) / seconds, (ns - ns0) / 1e6))
    return out

def watch(prefix):
    values = {}
    for line in open(prefix + ".watch"):
        key, value = line.split()
        values[key] = float(value)
    return values

for run in modes:
    prefix = os.path.join(work, run + "-")
    if not os.path.exists(prefix + "pendrel.tasks1"):
        continue
    print(f"\nIdle run '{run}' over {seconds} s, each client in its own Xvfb\n")
    rows = {}
    for name in ["pendrel", "qt-minimal", "xclock-digital", "xclock-analog"]:
        t = tasks(prefix + name)
        xcpu = (int(open(prefix + name + ".xcpu1").read()) - int(open(prefix + name + ".xcpu0").read())) / 1e6
        mem = [list(map(int, l.split())) for l in open(prefix + name + ".memory")]
        w = watch(prefix + name)
        rows[name] = dict(
            threads=t, cpu=sum(x[3] for x in t), xcpu=xcpu,
            vol=sum(x[1] for x in t), invol=sum(x[2] for x in t),
            rss=mem[-1][1], pss=mem[-1][2], uss=mem[-1][3] + mem[-1][4], dirty=mem[-1][4],
            uss_first=mem[0][3] + mem[0][4], dirty_first=mem[0][4], samples=len(mem), lag=w)
        print(f"  {name}: threads", ", ".join(f"{n} {v:.2f}+{i:.2f}/s" for n, v, i, _ in sorted(t)))
    print()
    print(f"  {'process':<15} {'CPU ms':>8} {'Xvfb ms':>8} {'CPU+X':>8} {'vol/s':>6} {'invol/s':>7} {'all/s':>6} "
          f"{'USS KiB':>8} {'dirty':>7} {'growth':>7} {'RSS KiB':>8} {'PSS KiB':>8} {'lag med':>7} {'max':>5} {'skip':>4} {'rep':>4}")
    for name, r in rows.items():
        w = r["lag"]
        print(f"  {name:<15} {r['cpu']:8.1f} {r['xcpu']:8.1f} {r['cpu'] + r['xcpu']:8.1f} {r['vol']:6.2f} {r['invol']:7.2f} "
              f"{r['vol'] + r['invol']:6.2f} {r['uss']:8d} {r['dirty']:7d} {r['dirty'] - r['dirty_first']:+7d} {r['rss']:8d} {r['pss']:8d} "
              f"{w.get('lag_median_ms', float('nan')):7.1f} {w.get('lag_max_ms', float('nan')):5.1f} "
              f"{int(w.get('skipped', -1)):4d} {int(w.get('repeated', -1)):4d}")
    p, q = rows["pendrel"], rows["qt-minimal"]
    print(f"\n  ratios pendrel {run} / minimal Qt clock: CPU {ratio(p['cpu'], q['cpu'])}, CPU+Xvfb {ratio(p['cpu'] + p['xcpu'], q['cpu'] + q['xcpu'])}, "
          f"wake-ups {ratio(p['vol'] + p['invol'], q['vol'] + q['invol'])}, USS {ratio(p['uss'], q['uss'])}, RSS {ratio(p['rss'], q['rss'])}")
    ref = "xclock-digital" if run == "digital" else "xclock-analog"
    p, x = rows["pendrel"], rows[ref]
    print(f"  ratios pendrel {run} / {ref}: CPU {ratio(p['cpu'], x['cpu'])}, CPU+Xvfb {ratio(p['cpu'] + p['xcpu'], x['cpu'] + x['xcpu'])}, "
          f"wake-ups {ratio(p['vol'] + p['invol'], x['vol'] + x['invol'])}, USS {ratio(p['uss'], x['uss'])}, RSS {ratio(p['rss'], x['rss'])}, "
          f"lag median {ratio(p['lag'].get('lag_median_ms', 0), x['lag'].get('lag_median_ms', 0))}")
    print(f"  (growth: Private_Dirty from the first memory sample to the last; Private_Clean moves with other\n"
          f"   processes mapping the same libraries)")
PY
