#!/usr/bin/env bash
# Start-up under a window manager. Without switches the splash comes first: yellow, frameless, on
# top, in the middle of the screen, its bar emptying; the clock appears, with its stored place,
# only when the splash has closed itself about ten seconds later. A second clock started with
# -nosplash meanwhile shows at once and never shows a splash.
source "$(dirname "$0")/lib.sh"

B_PID=
trap '[[ -n "$B_PID" ]] && kill -9 "$B_PID" 2>/dev/null; cleanup' EXIT

start_xvfb
start_wm
write_default_config
start_app
splash=$(find_window '^Splash$')
# The splash's ten seconds count from its appearance, not from the launch: a start-up takes longer
# on a machine with many fonts or under load.
started=$(date +%s%N)
pass "window Splash shown ($splash)"

# The same program with -nosplash, started while the splash is up.
"${ON_SET_CLOCK[@]}" "$PENDREL" -nosplash >"$WORK/nosplash.log" 2>&1 &
B_PID=$!
b_started=$(date +%s%N)

visible() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 || true; }
elapsed_ms() { echo $((($(date +%s%N) - started) / 1000000)); }

props=$(xprop -id "$splash")
grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x1, 0x0' <<<"$props" || fail "splash has a frame: $(grep MOTIF <<<"$props")"
grep -q '_NET_WM_STATE_ABOVE' <<<"$props" || fail "splash not on top: $(grep '_NET_WM_STATE(' <<<"$props")"
read -r x y w h < <(window_geometry "$splash")
[[ "$x $y $w $h" == "414 292 195 184" ]] || fail "splash at $x,$y ${w}x$h, expected 414,292 195x184 (centred)"
splash_drawn() {
  screenshot "$WORK/splash.png"
  [[ "$(pixel_in "$WORK/splash.png" $((x + 3)) $((y + 3)))" == "255 255 0" &&
     "$(pixel_in "$WORK/splash.png" $((x + 16 + 5)) $((y + 136 + 6)))" == "0 255 255" ]]
}
wait_for 5 splash_drawn || fail "splash not drawn yellow with the cyan screen of its picture: $(
  pixel_in "$WORK/splash.png" $((x + 3)) $((y + 3))), $(pixel_in "$WORK/splash.png" $((x + 21)) $((y + 142)))"
pass "frameless, on top, centred at $x,$y, 195x184, yellow, with its picture"

# The bar's filled part, in pixels along its middle row (its colour differs from its empty part).
filled() {
  screenshot "$WORK/bar.png"
  /usr/bin/convert "$WORK/bar.png" -crop "130x1+$((x + 51))+$((y + 157))" +repage -colorspace gray \
    -threshold 60% -negate -format '%[fx:int(w*mean)]' info:
}

# Until the splash closes: the first clock stays hidden; the second is up and shows no splash.
first=$(filled) b_clock= gone=
while :; do
  [[ -n "$(visible "$APP_PID" '^frmPendrel$')" ]] && [[ -n "$(visible "$APP_PID" '^Splash$')" ]] &&
    fail "the clock is shown while the splash is up ($(elapsed_ms) ms)"
  [[ -n "$(visible "$B_PID" '^Splash$')" ]] && fail "-nosplash showed a splash"
  [[ -z "$b_clock" ]] && b_clock=$(visible "$B_PID" '^frmPendrel$') && [[ -n "$b_clock" ]] &&
    b_ms=$((($(date +%s%N) - b_started) / 1000000))
  if [[ -z "$(visible "$APP_PID" '^Splash$')" ]]; then gone=$(elapsed_ms); break; fi
  (($(elapsed_ms) > 20000)) && fail "the splash did not close within 20 s"
  [[ -z "${later:-}" ]] && (($(elapsed_ms) > 5000)) && later=$(filled)
  sleep 0.2
done
[[ -n "$b_clock" ]] || fail "the -nosplash clock did not show while the splash was up"
# Well before the splash's ten seconds: it does not wait for them.
((b_ms < 7000)) || fail "the -nosplash clock took $b_ms ms"
pass "with -nosplash the clock showed at once (after $b_ms ms) and no splash"
((first > later && later > 0)) || fail "the bar did not empty step by step: $first then $later pixels"
pass "the bar emptied: $first pixels, then $later"
((gone > 8000 && gone < 14000)) || fail "the splash closed after $gone ms, expected about 10 s"
pass "the splash closed itself after $gone ms"

win=$(find_clock)
read -r cx cy _ _ < <(window_geometry "$win")
[[ "$cx $cy" == "60 5" ]] || fail "clock at $cx,$cy, expected its stored place 60,5"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended when the splash closed"
pass "the clock then shows at its stored place and runs on"

# The -nosplash run's hidden splash runs out about ten seconds after its start: still no splash,
# and the program goes on.
while (( ($(date +%s%N) - b_started) / 1000000 < 11000 )); do
  [[ -z "$(visible "$B_PID" '^Splash$')" ]] || fail "-nosplash showed a splash"
  sleep 0.2
done
kill -0 "$B_PID" 2>/dev/null || fail "the -nosplash run ended when its hidden splash closed"
[[ -n "$(visible "$B_PID" '^frmPendrel$')" ]] || fail "the -nosplash clock is gone"
pass "the -nosplash run never showed the splash and runs on after its count ran out"
