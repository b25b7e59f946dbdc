# What the whole-process benchmarks share: a scratch folder with the processes to stop at the end,
# private X servers, and the per-thread counters of a process. Sourced by a script that has set
# BENCH_NAME (for messages) and `set -euo pipefail`.

WORK=$(mktemp -d "/tmp/pendrel-$BENCH_NAME.XXXXXX")
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "$BENCH_NAME: $*" >&2; exit 1; }

# start_xvfb NAME [DISPLAY-NUMBER]: starts a private X server; sets XVFB_PID and XVFB_DISPLAY.
start_xvfb() {
  local file=$WORK/$1.display
  if [[ -n "${2:-}" ]]; then
    Xvfb ":$2" -screen 0 1024x768x24 -nolisten tcp 2>"$WORK/$1.xvfb.log" &
    XVFB_PID=$!
    XVFB_DISPLAY=":$2"
    for _ in $(seq 100); do DISPLAY=$XVFB_DISPLAY xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
    # Another server on that number would answer too: this one must be the one running.
    sleep 0.1
    kill -0 "$XVFB_PID" 2>/dev/null && DISPLAY=$XVFB_DISPLAY xdpyinfo >/dev/null 2>&1 ||
      fail "Xvfb :$2 did not start: $(cat "$WORK/$1.xvfb.log")"
  else
    Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$file" 2>"$WORK/$1.xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do [[ -s "$file" ]] && break; sleep 0.05; done
    [[ -s "$file" ]] || fail "Xvfb did not start: $(cat "$WORK/$1.xvfb.log")"
    XVFB_DISPLAY=":$(head -1 "$file")"
  fi
  PIDS+=("$XVFB_PID")
}

# task_sample PID: one line per thread: "tid name voluntary involuntary cpu_ns".
task_sample() {
  local pid=$1 t name v n ns
  for t in /proc/"$pid"/task/*; do
    name=$(tr ' ' '_' <"$t/comm" 2>/dev/null) || continue
    read -r v n < <(awk '/^voluntary_ctxt_switches:/{v=$2} /^nonvoluntary_ctxt_switches:/{n=$2} END{print v+0, n+0}' "$t/status" 2>/dev/null)
    read -r ns _ <"$t/schedstat" 2>/dev/null || ns=0
    echo "${t##*/} $name $v $n $ns"
  done
}
