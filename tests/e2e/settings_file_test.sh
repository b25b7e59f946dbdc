#!/usr/bin/env bash
# The settings file with the real clock in Xvfb: the window starts where the file says, with its
# opacity; a drag and a double-click save the new place and keep everything else byte for byte.
# Then "-reset" writes the default file, keeps a dated backup and ends with code 0.
source "$(dirname "$0")/lib.sh"

start_xvfb
dir=$XDG_CONFIG_HOME/pendrel
mkdir -p "$dir"
settings() {  # $1 $2: the position
  printf '%s\r\n' "; my clock" "[CLOCK]" "OnTop=-1" "Position-X=$1" "Position-Y=$2" "Analog=0" \
    "Extra=1" "" "[FONT]" "Name=DejaVu Sans" "Size=12" "ForeColor=8388608" "BackColor=12648447" \
    "Style=Standard,Bold" "" "[OPACITY]" "Percentage=50" "" "[ANALOG]" "ClockSize=Big" \
    "ColorHour=32768" "ColorMinute=16711680" "ColorSecond=255" "ClockFace=3" "FaceFile=" "" \
    "[ALARM]" "Sound=Alarm05" "Text=\"Tea\"" "Time=07:30:00" "Fixed=-1" "On=-1" "" \
    "[MINE]" "keep=this" "" \
    "[FORMAT]" "Date=dddd d mmmm yyyy" "Time=hh:mm am/pm"
}
settings 150 60 >"$dir/pendrel.cfg"

# Noon: the alarm's 07:30 has passed today, so it cannot ring into the test.
set_clock '2025-03-05 12:00:00'
start_app -nosplash
win=$(find_clock)
settle "$win"
read -r x y w h <<<"$SETTLED"
[[ "$x $y" == "150 60" ]] || fail "position $x,$y"
opacity=$(xprop -id "$win" _NET_WM_WINDOW_OPACITY | awk '{print $NF}')
want=$(python3 -c 'print(int(128 / 255 * 0xffffffff))')
[[ "$opacity" == "$want" ]] || fail "opacity $opacity, expected $want"
pass "restored at 150,60 with opacity 128 and size ${w}x${h}"

# Drag it by (+30, +20), then double-click to close.
xdotool mousemove --sync $((x + 10)) $((y + 8)) mousedown 1 mousemove --sync $((x + 25)) $((y + 18)) \
  mousemove --sync $((x + 40)) $((y + 28)) mouseup 1
wait_position "$win" 180 80
x2=180 y2=80
xdotool mousemove --sync $((x2 + w / 2)) $((y2 + h / 2)) click --repeat 2 --delay 80 1
wait_exit
[[ "$EXIT_CODE" == 0 ]] || fail "exit code $EXIT_CODE"
settings 180 80 >"$WORK/expected.cfg"
cmp "$dir/pendrel.cfg" "$WORK/expected.cfg" || { diff <(cat -A "$WORK/expected.cfg") <(cat -A "$dir/pendrel.cfg") >&2; fail "saved file differs"; }
pass "saved file has the new place and everything else unchanged"

# -reset: the message box is answered with Return.
cp "$dir/pendrel.cfg" "$WORK/before-reset.cfg"
start_app -reset
find_window '^Pendrel$' >/dev/null
xdotool search --onlyvisible --name '^frmPendrel$' >/dev/null 2>&1 && fail "the clock was shown during a reset"
answer_box Return
wait_exit
[[ "$EXIT_CODE" == 0 ]] || fail "reset exit code $EXIT_CODE"
[[ $(wc -l <"$dir/pendrel.cfg") == 34 ]] || fail "reset file has $(wc -l <"$dir/pendrel.cfg") lines"
head -2 "$dir/pendrel.cfg" | cmp - <(printf '[CLOCK]\r\nOnTop=-1\r\n') || fail "reset file content"
backups=("$dir"/pendrel_2*.cfg)
[[ ${#backups[@]} == 1 && -f "${backups[0]}" ]] || fail "no single backup: ${backups[*]}"
[[ $(basename "${backups[0]}") =~ ^pendrel_[0-9]{8}_[0-9]{2}_[0-9]{2}_[0-9]{2}\.cfg$ ]] || fail "backup name ${backups[0]}"
cmp "${backups[0]}" "$WORK/before-reset.cfg" || fail "backup content differs"
pass "reset wrote 34 lines and kept $(basename "${backups[0]}")"

# -local -reset touches only the user's own file.
mkdir -p "$XDG_DATA_HOME/pendrel"
cp "$dir/pendrel.cfg" "$WORK/global.cfg"
start_app -local -reset
answer_box Return
wait_exit
[[ "$EXIT_CODE" == 0 ]] || fail "-local -reset exit code $EXIT_CODE"
[[ -f "$XDG_DATA_HOME/pendrel/pendrel.cfg" ]] || fail "-local -reset wrote no local file"
cmp "$dir/pendrel.cfg" "$WORK/global.cfg" || fail "-local -reset changed the all-users file"
pass "-local -reset writes only the local file"

# The session ends while the reset's box is open: TERM, INT and HUP each close it with code 0, the
# reset done and its backup kept.
local_dir="$XDG_DATA_HOME/pendrel"
for signal in TERM INT HUP; do
  rm -f "$local_dir"/pendrel_2*.cfg
  echo "[Mark]" >"$local_dir/pendrel.cfg"
  start_app -local -reset
  find_window '^Pendrel$' >/dev/null
  kill -"$signal" "$APP_PID"
  wait_exit
  [[ "$EXIT_CODE" == 0 ]] || fail "-reset with its box open, $signal: exit code $EXIT_CODE"
  [[ $(wc -l <"$local_dir/pendrel.cfg") == 34 ]] || fail "-reset ended by $signal: no reset file"
  backups=("$local_dir"/pendrel_2*.cfg)
  [[ ${#backups[@]} == 1 && -f "${backups[0]}" ]] || fail "-reset ended by $signal: backups ${backups[*]}"
  tr -d '\r' <"${backups[0]}" | grep -qx '\[Mark\]' || fail "-reset ended by $signal: backup content"
done
pass "TERM, INT and HUP end -reset's box with code 0, the reset and its backup kept"
