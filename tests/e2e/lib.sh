# Shared helpers of the end-to-end tests: a private Xvfb, a private home folder, the real program.
# Each test script sources this file with the program's path as $1.
set -euo pipefail

PENDREL=${1:?usage: $0 path/to/pendrel}
WORK=$(mktemp -d /tmp/pendrel-e2e.XXXXXX)
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
mkdir -p "$HOME"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
unset WAYLAND_DISPLAY SESSION_MANAGER || true
XVFB_PID= ; APP_PID= ; WM_PID=

fail() { echo "FAIL: $*" >&2; [[ -n "${APP_PID}" ]] && [[ -f "$WORK/app.log" ]] && tail -20 "$WORK/app.log" >&2; exit 1; }
pass() { echo "ok: $*"; }

# Prints the process ids of every descendant of the given process, deepest first.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}

# Ends every process the test started before its folder goes. A clock that outlives its X server
# saves its settings on the way out, and a clock run under strace is a grandchild of
# the shell, so the whole tree is collected first, killed, and waited for.
cleanup() {
  local pids pid
  pids=$(descendants $$ | grep -vx "${XVFB_PID:-none}" || true)
  # shellcheck disable=SC2086
  [[ -n "$pids" ]] && kill -9 $pids 2>/dev/null || true
  for pid in $pids; do
    for _ in $(seq 50); do
      [[ "$(ps -o stat= -p "$pid" 2>/dev/null)" =~ ^[^Z] ]] || break  # gone, or only a zombie
      sleep 0.02
    done
  done
  [[ -n "${XVFB_PID}" ]] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK" 2>/dev/null || { sleep 0.5; rm -rf "$WORK"; }
}
trap cleanup EXIT

start_xvfb() {
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do [[ -s "$WORK/display" ]] && break; sleep 0.05; done
  [[ -s "$WORK/display" ]] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -1 "$WORK/display")"
}

# Starts a real window manager (openbox) on the Xvfb display and waits until it manages windows.
start_wm() {
  openbox --sm-disable >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "openbox did not start: $(cat "$WORK/wm.log")"
}

# Starts the program with the given arguments in the background.
start_app() {
  "$PENDREL" "$@" >"$WORK/app.log" 2>&1 &
  APP_PID=$!
}

# Starts the program like start_app with its wall clock set by libfaketime: "YYYY-MM-DD hh:mm:ss"
# stands still, "@YYYY-MM-DD hh:mm:ss" runs on from there. The library is preloaded rather than
# run through the faketime wrapper, which forks: a signal sent to the wrapper never reaches the clock.
start_app_at() {
  local time=$1; shift
  FAKETIME=$time LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
    "$PENDREL" "$@" >"$WORK/app.log" 2>&1 &
  APP_PID=$!
}

# Prints the id of the first visible window whose name matches the pattern, once it is mapped.
find_window() {
  local id=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window named $1 appeared"
}

find_clock() { find_window '^frmPendrel$'; }

# Waits up to three seconds until no visible window's name matches the pattern (with an id, until
# that window is no longer visible); fails with the message if it is still there.
wait_closed() {
  local pattern=$1 message=$2 id=${3:-}
  for _ in $(seq 30); do
    if [[ -n "$id" ]]; then
      xdotool search --onlyvisible --name "$pattern" 2>/dev/null | grep -qx "$id" || return 0
    else
      xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    fi
    sleep 0.1
  done
  fail "$message"
}

# Answers the program's message box with a key (Return for OK, Escape for Cancel). A key sent
# while the box is still being mapped can get lost, so the key goes again if the box is still
# there after a few seconds; never sooner, or a second key could answer the next program's box.
answer_box() {
  local box
  box=$(find_window '^Pendrel$')
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --window "$box" "$1" 2>/dev/null || true
    # The box closes on the key press, so the release can miss it and leave the key held down in
    # the X server, where it would answer the next program's box at once.
    xdotool keyup "$1" 2>/dev/null || true
    for _ in $(seq 30); do
      sleep 0.1
      xdotool search --onlyvisible --name '^Pendrel$' 2>/dev/null | grep -qx "$box" || return 0
    done
  done
}

# Waits for the program to end; sets EXIT_CODE to its exit code, or to "timeout".
wait_exit() {
  local timeout=${1:-10}
  EXIT_CODE=timeout
  for _ in $(seq $((timeout * 10))); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      if wait "$APP_PID"; then EXIT_CODE=0; else EXIT_CODE=$?; fi
      APP_PID=
      return 0
    fi
    sleep 0.1
  done
}

# geometry ID -> "X Y W H"
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^  Width/{w=$NF} /^  Height/{h=$NF} END{print x, y, w, h}'
}

# The shape of a window as "WxH+X+Y" of its bounding extents.
shape_extents() {
  xwininfo -id "$1" -shape | awk '/Window shape extents:/{print $NF; exit}'
}

# Colour of one pixel of a screenshot as "R G B" (0-255).
pixel_in() {
  /usr/bin/convert "$1" -crop "1x1+$2+$3" +repage \
    -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}

screenshot() { /usr/bin/import -silent -window root "$1"; }

# Right-clicks at X Y and waits until the menu is drawn below and to the right of the pointer.
open_menu() {
  local x=$1 y=$2 area changed
  area="150x150+$((x + 2))+$((y + 2))"
  screenshot "$WORK/menu-before.png"
  xdotool mousemove --sync "$x" "$y" click 3
  for _ in $(seq 30); do
    sleep 0.1
    screenshot "$WORK/menu-after.png"
    changed=$(/usr/bin/compare -metric AE "$WORK/menu-before.png[$area]" "$WORK/menu-after.png[$area]" null: 2>&1 || true)
    [[ ${changed%% *} -gt 1000 ]] && { sleep 0.1; return 0; }
  done
  fail "no menu appeared after a right-click at $x,$y"
}

# Waits until the window is at X Y; fails with its place after a few seconds.
wait_position() {
  local win=$1 want="$2 $3" x y
  for _ in $(seq 30); do
    read -r x y _ _ < <(window_geometry "$win")
    [[ "$x $y" == "$want" ]] && return 0
    sleep 0.1
  done
  fail "window at $x,$y, expected $want"
}

# The default configuration, as a reset writes it.
write_default_config() {
  "$(dirname "${BASH_SOURCE[0]}")/../../scripts/write-test-config" "$XDG_CONFIG_HOME/pendrel/pendrel.cfg"
}
