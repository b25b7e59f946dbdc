#!/usr/bin/env bash
# The clock is never lost:
# - a stored place off today's screen (a monitor that is gone) is shown wholly on the screen,
#   without a window manager and under openbox, and the settings file keeps the stored place;
# - under openbox, Qt's font and colour dialogs open in the middle of the screen, offer no
#   minimise or maximise, and a minimised font dialog comes back with the clock still mapped;
# - the Menu key opens the menu again after a submenu was used by keyboard.
source "$(dirname "$0")/lib.sh"

CFG=$XDG_CONFIG_HOME/pendrel/pendrel.cfg
clock_key() { sed -n "/^\[CLOCK\]/,/^\[/s/^$1=//p" "$CFG" | tr -d '\r'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
wholly_on_screen() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  ((x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768))
}
stop_clock() {
  kill -TERM "$APP_PID"
  wait_exit 20
  [[ $EXIT_CODE == 0 ]] || fail "the clock did not end well on TERM: $EXIT_CODE"
}

# 1. Stored on a monitor to the right that is not there, and above the screen; without a window
# manager and under openbox.
start_xvfb
for wm in none openbox; do
  [[ $wm == openbox ]] && start_wm
  for place in "1500 300" "400 -500" "-2000 2000"; do
    read -r px py <<<"$place"
    write_default_config
    sed -i "s/^Position-X=.*/Position-X=$px/; s/^Position-Y=.*/Position-Y=$py/" "$CFG"
    [[ "$(clock_key Position-X) $(clock_key Position-Y)" == "$px $py" ]] || fail "the test's settings file has no place $px,$py"
    start_app -nosplash
    clock=$(find_clock)
    on_screen() { wholly_on_screen "$clock"; }
    wait_for 15 on_screen || fail "stored at $px,$py the clock is not wholly on the screen ($wm): $(window_geometry "$clock")"
    stop_clock
    [[ "$(clock_key Position-X) $(clock_key Position-Y)" == "$px $py" ]] ||
      fail "the stored place $px,$py was not kept ($wm): $(clock_key Position-X),$(clock_key Position-Y)"
  done
done
pass "a clock stored off the screen (three places) shows wholly on it, without a window manager and under openbox, and keeps its stored place"

# 2. Under openbox: Qt's font and colour dialogs, chosen from the menu by key.
write_default_config
start_app -nosplash
clock=$(find_clock)
check_dialog() {  # NAME TITLE KEYS...
  local name=$1 title=$2 dialog x y w h dx dy
  shift 2
  key_to "$clock" "$@"
  dialog=$(find_window "$title")
  offers_close_only "$dialog" || fail "the $name dialog offers more than Close: $(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS)"
  read -r x y w h < <(window_geometry "$dialog")
  dx=$((x + w / 2 - 512)) dy=$((y + h / 2 - 384))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) || fail "the $name dialog is off the middle by $dx,$dy"
  DIALOG=$dialog
}
check_dialog font '^Select Font$' Menu Down Down Down Right Return
xdotool windowminimize "$DIALOG" 2>/dev/null || true
back() { viewable "$DIALOG" && viewable "$clock"; }
# It may be gone for a moment: then it, and the clock, come back.
wait_for 15 back || fail "after the font dialog was minimised the dialog or the clock stays unmapped"
key_to "$DIALOG" Escape
wait_closed '^Select Font$' "Escape did not close the font dialog" "$DIALOG"
check_dialog colour '^Select Color$' Menu Down Down Down Right Down Return
key_to "$DIALOG" Escape
wait_closed '^Select Color$' "Escape did not close the colour dialog" "$DIALOG"
viewable "$clock" || fail "the clock is not mapped after the dialogs"
pass "the font and colour dialogs open in the middle, offer Close only, and a minimised font dialog comes back with the clock mapped"

# 3. The Menu key after a submenu used by keyboard: an item chosen in it, or left with Escape.
windows_before=$(program_windows)
menu_open() { (($(program_windows) > windows_before)); }
menu_closed() { (($(program_windows) == windows_before)); }
for path in "Down Down Right Down Return" "Down Right Escape Escape" "Down Down Right Down Down Return"; do
  # shellcheck disable=SC2086
  key_to "$clock" Menu $path
  wait_for 15 menu_closed || fail "the menu did not close after Menu $path"
  key_to "$clock" Menu
  wait_for 15 menu_open || fail "the Menu key opened no menu after Menu $path"
  key_to "$clock" Escape
  wait_for 15 menu_closed || fail "Escape did not close the menu"
done
pass "the Menu key opens the menu again after a submenu was used by keyboard (an item chosen, or left with Escape)"
