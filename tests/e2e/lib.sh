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

# With --resetting the server resets whenever its last client leaves, as a plain X server or
# xvfb-run's does; the tests' own server otherwise keeps running as a desktop session's does.
start_xvfb() {
  local reset=-noreset
  [[ "${1:-}" == --resetting ]] && reset=
  # A second server's number must not be read from the first one's file.
  rm -f "$WORK/display"
  # shellcheck disable=SC2086
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp $reset >"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  wait_for 20 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -1 "$WORK/display")"
}

# Runs the command every tenth of a second until it succeeds; returns 1 if it has not after LIMIT
# seconds. Every wait in these tests is for a condition, with room for a loaded machine.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Starts a real window manager (openbox, with a home folder of its own for the files it keeps) and
# waits until it manages windows: openbox announces itself before it has finished starting, and
# a window mapped in that gap is never shown. So a probe window must get its frame first.
start_wm() {
  mkdir -p "$WORK/wm-home"
  HOME=$WORK/wm-home XDG_CONFIG_HOME= XDG_DATA_HOME= openbox --sm-disable >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  wait_for 20 eval "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
    fail "openbox did not start: $(cat "$WORK/wm.log")"
  # A probe mapped in that gap is lost itself: each one gets a few seconds, then the next one goes.
  local probe probe_pid attempt
  framed() {
    probe=$(xdotool search --name '^pendrel-wm-probe$' 2>/dev/null | head -1 || true)
    [[ -n "$probe" ]] && xprop -id "$probe" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
  }
  for attempt in 1 2 3 4 5; do
    xlogo -geometry 40x40+0+0 -title pendrel-wm-probe >/dev/null 2>&1 &
    probe_pid=$!
    if wait_for 5 framed; then
      kill "$probe_pid" 2>/dev/null || true
      wait "$probe_pid" 2>/dev/null || true
      return 0
    fi
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
  done
  fail "openbox did not frame a window: $(cat "$WORK/wm.log")"
}

# The library that fakes the wall clock, in this machine's multiarch folder.
faketime_library() {
  local lib
  for lib in "/usr/lib/$(gcc -print-multiarch 2>/dev/null)/faketime/libfaketime.so.1" \
             $(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' || true); do
    [[ -f "$lib" ]] && { echo "$lib"; return 0; }
  done
  fail "libfaketime is not installed (Debian package libfaketime)"
}
FAKETIME_LIB=$(faketime_library)

# The real time as epoch seconds, also when the whole test run is under libfaketime.
real_now() { env -u LD_PRELOAD date +%s.%N; }

# Every clock a test starts runs on a set clock, never on the time of day: set_clock "YYYY-MM-DD
# hh:mm:ss" moves it to that moment, from which it runs on. All clocks started afterwards and
# fake_now share that one clock (a relative offset, where an "@" start would begin anew in each).
set_clock() {
  FAKE_OFFSET=$(($(date -d "$1" +%s) - $(env -u LD_PRELOAD date +%s)))
  # A command prefix that runs a program on the set clock: "${ON_SET_CLOCK[@]}" program args.
  # Only the wall clock is faked: the timers keep the real monotonic clock, and file times stay
  # real, or fontconfig would find every font cache stale and rescan (as root, rewrite) it.
  ON_SET_CLOCK=(env "FAKETIME=$(printf '%+d' "$FAKE_OFFSET")" "LD_PRELOAD=$FAKETIME_LIB" NO_FAKE_STAT=1
                FAKETIME_DONT_FAKE_MONOTONIC=1)
}
set_clock '2025-03-05 09:26:00'

# Epoch seconds (with a fraction) on the set clock.
fake_now() { awk -v r="$(real_now)" -v o="$FAKE_OFFSET" 'BEGIN { printf "%.3f\n", r + o }'; }

# Starts the program with the given arguments in the background, on the set clock.
start_app() {
  "${ON_SET_CLOCK[@]}" "$PENDREL" "$@" >"$WORK/app.log" 2>&1 &
  APP_PID=$!
}

# Starts the program like start_app with its wall clock at a moment of its own: "YYYY-MM-DD
# hh:mm:ss" stands still, "@YYYY-MM-DD hh:mm:ss" runs on from there.
start_app_at() {
  local time=$1; shift
  FAKETIME=$time start_app_with_faketime "$@"
}

# The library is preloaded rather than run through the faketime wrapper, which forks: a signal
# sent to the wrapper never reaches the clock. FAKETIME comes from the caller, or
# FAKETIME_TIMESTAMP_FILE names a file that sets the time. Only the wall clock is faked, as above.
start_app_with_faketime() {
  local unset=()
  [[ -n "${FAKETIME_TIMESTAMP_FILE:-}" ]] && unset=(-u FAKETIME)
  env "${unset[@]}" LD_PRELOAD="$FAKETIME_LIB" NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$PENDREL" "$@" >"$WORK/app.log" 2>&1 &
  APP_PID=$!
}

# A PulseAudio server of the test's own, which the clock finds through PULSE_SERVER as it would the
# desktop's: one null sink at 22,050 Hz (the built-in sounds' rate), so nothing reaches the
# machine's speakers. ALSA gets no default device, so a sound the server does not take goes
# nowhere either. start_sound_server again after stop_sound_server is the server restarted.
SOUND_DIR=$WORK/pulse SOUND_PID= RECORDER_PID=
printf '# no pcm.default here\n' >"$WORK/no-alsa-device.conf"
export PULSE_SERVER=unix:$SOUND_DIR/native ALSA_CONFIG_PATH=$WORK/no-alsa-device.conf
sound_server_answers() { timeout 5 pactl info >/dev/null 2>&1; }
start_sound_server() {
  mkdir -p -m 700 "$SOUND_DIR"
  HOME=$SOUND_DIR XDG_RUNTIME_DIR=$SOUND_DIR PULSE_RUNTIME_PATH=$SOUND_DIR XDG_CONFIG_HOME=$SOUND_DIR \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -L "module-null-sink sink_name=null rate=22050 channels=2 format=s16le" \
    -L "module-native-protocol-unix socket=$SOUND_DIR/native auth-anonymous=1" >>"$WORK/pulse.log" 2>&1 &
  SOUND_PID=$!
  wait_for 20 sound_server_answers || fail "the sound server did not start: $(tail -3 "$WORK/pulse.log")"
}
stop_sound_server() {
  [[ -n "$RECORDER_PID" ]] && { kill "$RECORDER_PID" 2>/dev/null; wait "$RECORDER_PID" 2>/dev/null || true; }
  kill -9 "$SOUND_PID" 2>/dev/null || true
  wait "$SOUND_PID" 2>/dev/null || true
  SOUND_PID= RECORDER_PID=
}
# Records what the sink plays into FILE (raw 16-bit stereo), from now on, in real time.
record_sound() {
  [[ -n "$RECORDER_PID" ]] && { kill "$RECORDER_PID" 2>/dev/null; wait "$RECORDER_PID" 2>/dev/null || true; }
  parec --device=null.monitor --format=s16le --rate=22050 --channels=2 --raw --latency-msec=20 >"$1" &
  RECORDER_PID=$!
  recording() { [[ $(stat -c %s "$1" 2>/dev/null || echo 0) -gt 4096 ]]; }
  wait_for 20 recording "$1" || fail "the recorder did not start"
}
# The samples that are not silent in FILE from byte FROM (0 unless told) on.
heard_samples() {
  python3 - "$1" "${2:-0}" <<'PY'
import array, sys
data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]):]
samples = array.array('h', data[:len(data) // 2 * 2])
print(sum(1 for s in samples if s))
PY
}
# Whether FILE has more than a thousand samples of sound from byte FROM on (0 unless told).
sound_heard() { [[ $(heard_samples "$1" "${2:-0}") -gt 1000 ]]; }
# Whether FILE's recording, once it has gone on for another second, ends in half a second of
# silence: nothing is heard any more.
sound_silent() {
  local file=$1 from grown
  from=$(stat -c %s "$file")
  grown() { [[ $(stat -c %s "$file") -ge $((from + 88200)) ]]; }
  wait_for 20 grown || fail "the recording stopped"
  [[ $(heard_samples "$file" $(($(stat -c %s "$file") - 44100))) -eq 0 ]]
}

# Prints the id of the first visible window whose name matches the pattern, once it is mapped.
find_window() {
  local id=
  visible_window() { id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true); [[ -n "$id" ]]; }
  wait_for 20 visible_window "$1" || fail "no window named $1 appeared"
  echo "$id"
}

find_clock() { find_window '^frmPendrel$'; }

# Waits until no visible window's name matches the pattern (with an id, until that window is no
# longer visible); fails with the message if it is still there after fifteen seconds.
wait_closed() {
  local pattern=$1 message=$2 id=${3:-}
  window_gone() {
    if [[ -n "$id" ]]; then
      ! xdotool search --onlyvisible --name "$pattern" 2>/dev/null | grep -qx "$id"
    else
      ! xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1
    fi
  }
  wait_for 15 window_gone || fail "$message"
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

# Waits for the program to end, up to LIMIT seconds (twenty unless told); sets EXIT_CODE to its
# exit code, or to "timeout".
wait_exit() {
  local deadline=$((SECONDS + ${1:-20}))
  EXIT_CODE=timeout
  while kill -0 "$APP_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || return 0
    sleep 0.1
  done
  if wait "$APP_PID"; then EXIT_CODE=0; else EXIT_CODE=$?; fi
  APP_PID=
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

# How many pixels differ between two screenshots, within the part AREA ("WxH+X+Y") of both when
# given.
changed_pixels() {
  local area=${3:+[$3]}
  /usr/bin/compare -metric AE "$1$area" "$2$area" null: 2>&1 || true
}

# The pixels of picture $1 that picture $2 does not show within two pixels of the same place, in
# nearly the same colour, and the other way round: what a person would see as missing or changed
# (an item, a check mark, a colour), not a one-pixel move of a whole submenu.
unmatched_pixels() {
  python3 - "$1" "$2" <<'EOF'
import subprocess, sys
def load(path):
    data = subprocess.run(['/usr/bin/convert', path, '-alpha', 'off', '-depth', '8', 'ppm:-'],
                          check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    raw = data[pos + 1:]
    return w, h, [tuple(raw[i:i + 3]) for i in range(0, w * h * 3, 3)]
def near(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2])) <= 40
def unmatched(one, other):
    w, h, p = one
    ow, oh, q = other
    count = 0
    for y in range(h):
        for x in range(w):
            c = p[y * w + x]
            if x < ow and y < oh and near(c, q[y * ow + x]):
                continue
            if not any(near(c, q[yy * ow + xx])
                       for yy in range(max(0, y - 2), min(oh, y + 3))
                       for xx in range(max(0, x - 2), min(ow, x + 3))):
                count += 1
    return count
a, b = load(sys.argv[1]), load(sys.argv[2])
print(unmatched(a, b) + unmatched(b, a))
EOF
}

# The Qt version the program $1 runs on, from the library it loads (6.4.2, say).
qt_version_of() {
  local lib
  lib=$(ldd "$1" | awk '/libQt6Core\.so/ {print $3}')
  readlink -f "$lib" | sed -n 's/.*libQt6Core\.so\.//p'
}

# Whether the window manager offers window $1 no minimise and no maximise (its frame has no such
# buttons, and its menu no such commands), yet lets it be closed and moved.
offers_close_only() {
  local actions
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null) || return 1
  [[ $actions == *_NET_WM_ACTION_CLOSE* && $actions == *_NET_WM_ACTION_MOVE* ]] &&
    [[ $actions != *MINIMIZE* && $actions != *MAXIMIZE* ]]
}

# The window that has the keyboard focus, and whether it is window $1.
active_window() { xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'; }
is_active() { [[ $(($(active_window))) == $(($1)) ]]; }

# Keys as typed (XTEST) into the window, once it is the active one.
key_to() {
  local win=$1
  shift
  is_active "$win" || xdotool windowactivate --sync "$win" 2>/dev/null || true
  wait_for 10 is_active "$win" || fail "window $win did not become active for the keys $*"
  xdotool key --delay 80 "$@"
}

# The program's visible windows (a menu opened by key is one more: Qt leaves popups out of the
# accessibility tree).
program_windows() { xdotool search --onlyvisible --class '^pendrel$' 2>/dev/null | wc -l; }

# The place of window ID in the window manager's stacking order, bottom first; -1 when absent.
stacking_index() {
  local id i=0
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
    [[ $((id)) == $(($1)) ]] && { echo "$i"; return 0; }
    i=$((i + 1))
  done
  echo -1
}

# Colour of one pixel of a screenshot as "R G B" (0-255).
pixel_in() {
  /usr/bin/convert "$1" -crop "1x1+$2+$3" +repage \
    -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}

screenshot() { /usr/bin/import -silent -window root "$1"; }

# Right-clicks at X Y and waits until the menu is drawn below and to the right of the pointer.
open_menu() {
  local x=$1 y=$2 area
  area="150x150+$((x + 2))+$((y + 2))"
  screenshot "$WORK/menu-before.png"
  xdotool mousemove --sync "$x" "$y" click 3
  menu_drawn() {
    local changed
    screenshot "$WORK/menu-after.png"
    changed=$(changed_pixels "$WORK/menu-before.png" "$WORK/menu-after.png" "$area")
    [[ ${changed%% *} -gt 1000 ]]
  }
  wait_for 15 menu_drawn || fail "no menu appeared after a right-click at $x,$y"
  sleep 0.1
}

# Waits until the window is at X Y; fails with its place after fifteen seconds.
wait_position() {
  local win=$1 want="$2 $3" x= y=
  at_place() { read -r x y _ _ < <(window_geometry "$win"); [[ "$x $y" == "$want" ]]; }
  wait_for 15 at_place || fail "window at $x,$y, expected $want"
}

# Waits until the window's picture changes: the clock has ticked (it shows seconds and runs on).
# A command after the window runs once the picture before is taken, so a change it causes counts
# however soon the clock shows it: wait_tick WINDOW [COMMAND...].
wait_tick() {
  local win=$1 x y w h
  shift
  read -r x y w h < <(window_geometry "$win")
  screenshot "$WORK/tick-before.png"
  (($# == 0)) || "$@"
  picture_changed() {
    local diff
    screenshot "$WORK/tick-after.png"
    diff=$(changed_pixels "$WORK/tick-before.png" "$WORK/tick-after.png" "${w}x$h+$x+$y")
    [[ ${diff%% *} -gt 0 ]]
  }
  wait_for 15 picture_changed || fail "the clock's picture did not change (no tick)"
}

# Waits until the shaped window's shape is its size less a one-pixel frame (a digital clock's size
# follows its text, and its shape follows); sets SETTLED to "X Y W H". Fails with what it last saw.
settle() {
  local win=$1 x y w h shape=
  shape_fits() {
    read -r x y w h < <(window_geometry "$win")
    shape=$(shape_extents "$win")
    [[ "$shape" == "$((w - 2))x$((h - 2))+1+1" ]]
  }
  wait_for 15 shape_fits || fail "shape $shape for a ${w}x${h} window"
  SETTLED="$x $y $w $h"
}

# Pure red pixels (the second hand's colour) in the part GEOMETRY ("WxH+X+Y") of a screenshot.
red_pixels_in() {
  /usr/bin/convert "$1" -crop "$2" +repage -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' \
    -format '%[fx:round(mean*w*h)]' info:
}

# Waits until the window shows the second hand and its picture holds still (the clock's time stands
# still, or this second's paint is done); the screenshot is then $WORK/NAME.png, and GEOMETRY the
# window's "X Y W H".
steady_dial() {
  local name=$1 win=$2 x y w h diff
  dial_holds_still() {
    read -r x y w h < <(window_geometry "$win")
    screenshot "$WORK/$name.png"
    (($(red_pixels_in "$WORK/$name.png" "${w}x$h+$x+$y") >= 30)) || return 1
    sleep 0.3
    screenshot "$WORK/$name-again.png"
    diff=$(changed_pixels "$WORK/$name.png" "$WORK/$name-again.png" "${w}x$h+$x+$y")
    [[ "$diff" == 0 ]]
  }
  wait_for 20 dial_holds_still || fail "the dial did not come to show its hands and hold still"
  GEOMETRY="$x $y $w $h"
}

# The analog clock at a moment that stands still, painted whole at its first tick: the screen once
# it shows the hands is $WORK/NAME.png; the clock is closed again. Usage: dial_whole NAME "YYYY-MM-DD
# hh:mm:ss" [switches].
dial_whole() {
  local name=$1 time=$2
  shift 2
  start_app_at "$time" -nosplash "$@"
  steady_dial "$name" "$(find_clock)"
  kill -TERM "$APP_PID"
  wait_exit
}

# The same moment reached second by second: the clock starts STEPS seconds before it, and the time
# moves on one second each time the clock has shown the last one, so every second is painted over
# the one before. Usage: dial_stepped NAME "YYYY-MM-DD hh:mm:ss" STEPS.
dial_stepped() {
  local name=$1 end step win x y w h
  end=$(date -d "$2" +%s)
  date -d "@$((end - $3))" '+%Y-%m-%d %H:%M:%S' >"$WORK/$name.time"
  FAKETIME_TIMESTAMP_FILE=$WORK/$name.time FAKETIME_NO_CACHE=1 start_app_with_faketime -nosplash
  win=$(find_clock)
  steady_dial "$name" "$win"
  read -r x y w h <<<"$GEOMETRY"
  for ((step = $3 - 1; step >= 0; step--)); do
    cp "$WORK/$name.png" "$WORK/$name-before.png"
    date -d "@$((end - step))" '+%Y-%m-%d %H:%M:%S' >"$WORK/$name.time"
    next_second_shown() {
      screenshot "$WORK/$name.png"
      [[ "$(changed_pixels "$WORK/$name-before.png" "$WORK/$name.png" "${w}x$h+$x+$y")" != 0 ]]
    }
    wait_for 15 next_second_shown || fail "the clock did not move on to $(cat "$WORK/$name.time")"
  done
  steady_dial "$name" "$win"
  kill -TERM "$APP_PID"
  wait_exit
}

# The default configuration, as a reset writes it.
write_default_config() {
  "$(dirname "${BASH_SOURCE[0]}")/../../scripts/write-test-config" "$XDG_CONFIG_HOME/pendrel/pendrel.cfg"
}
