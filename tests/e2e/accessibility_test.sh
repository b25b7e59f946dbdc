#!/usr/bin/env bash
# The clock by keyboard and by screen reader, under openbox with the AT-SPI bus, read as Orca reads
# it (python3-pyatspi) and driven by keys (xdotool):
# - the clock is "Pendrel clock" with its time as a name that no tick announces; the Menu key and
#   Shift+F10 open its menu, whose items Return chooses;
# - the ringing alarm is an alert with its text; no button has the focus at first, Tab reaches
#   Snooze and then OK, and Return presses OK;
# - About's address and Close, and the format editor's tokens, are push buttons with a Press
#   action; Tab reaches them and Space or Return presses them;
# - every control a person can use in these windows and in the alarm settings has a name.
source "$(dirname "$0")/lib.sh"

A11Y="/usr/bin/python3 $(dirname "$0")/a11y.py"
CFG=$XDG_CONFIG_HOME/pendrel/pendrel.cfg

start_xvfb
start_wm
start_sound_server

# A session bus and the accessibility bus on it, switched on as a screen reader does.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/bus.address" >/dev/null 2>&1 &
wait_for 20 test -s "$WORK/bus.address" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$WORK/bus.address")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
a11y_bus() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
wait_for 20 a11y_bus || fail "the accessibility bus did not start: $(cat "$WORK/at-spi.log")"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null

# The tree, once it has a line matching the pattern.
TREE=$WORK/tree.txt
tree_has() { $A11Y tree >"$TREE" 2>&1 && grep -qE "$1" "$TREE"; }
wait_tree() { wait_for 30 tree_has "$1" || fail "$2: $(cat "$TREE")"; }
# The lines of the tree's objects that a person can use (push buttons, fields, lists, spin buttons,
# check boxes, combo boxes, links) but that have no name.
unnamed_controls() {
  awk -F'|' '$2 ~ /^(push button|button|text|entry|list|spin button|check box|combo box|link|toggle button|password text|slider)$/ &&
             $3 == "" && $5 ~ /showing/ && $5 ~ /enabled/' "$TREE"
}
# Whether the tree has a ROLE named by CAPTION, or labelled by it (a list box's name is its chosen
# entry, and a screen reader reads the label beside it).
captioned() { grep -qE "^[0-9]+\|$1\|($2\||.*\|labelled by:$2(,|$))" "$TREE"; }
window_gone() { [[ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]]; }

set_clock '2025-03-05 10:00:00'
write_default_config
due=$(($(date -d '2025-03-05 10:00:00' +%s) + 25))
sed -i "s/^On=0/On=-1/; s/^Time=12:00:00/Time=$(date -d "@$due" +%H:%M:%S)/; s/^Text=Wake up!/Text=Tea is ready/" "$CFG"
start_app -nosplash
clock=$(find_clock)

# 1. The clock: what it is, and the time it shows, without a word at each tick.
wait_tree '^1\|[^|]*\|Pendrel clock\|' "the clock window is not named Pendrel clock"
grep -qE '^2\|label\|[0-9]{2}:[0-9]{2}:[0-9]{2}\|' "$TREE" || fail "the time is not the name of the time text: $(cat "$TREE")"
$A11Y events 3.5 >"$WORK/events.txt" 2>&1
[[ ! -s "$WORK/events.txt" ]] || fail "the clock tells a screen reader of its ticks: $(head -5 "$WORK/events.txt")"
pass "the clock is 'Pendrel clock' with its time as the name of its text, and 3.5 s of ticks sent no event"

# 2. The menu by key: the Menu key and Shift+F10 open it at the clock. (A screen reader learns of
# a menu from the focus on its items; Qt leaves popups out of the tree, so the window is counted.)
windows_before=$(program_windows)
menu_open() { (($(program_windows) > windows_before)); }
menu_closed() { (($(program_windows) == windows_before)); }
for keys in Menu shift+F10; do
  key_to "$clock" "$keys"
  wait_for 15 menu_open || fail "$keys did not open the clock's menu"
  key_to "$clock" Escape
  wait_for 15 menu_closed || fail "Escape did not close the menu opened by $keys"
done
pass "the Menu key and Shift+F10 open the clock's menu; Escape closes it"

# 3. The alarm: an alert with its text, Snooze and OK as buttons; no button focused at first.
wait_tree '\|alert\|Alarm\|Tea is ready' "the ringing alarm is not an alert named Alarm with its text"
alarm=$(find_window '^Alarm$')
for name in Snooze OK; do
  grep -qE "\|(push )?button\|$name\|[^|]*\|[^|]*focusable[^|]*\|Press" "$TREE" ||
    fail "$name is not a focusable push button with a Press action: $(grep "|$name|" "$TREE")"
done
! grep -qE '\|(push )?button\|(Snooze|OK)\|[^|]*\|[^|]*[,|]focused' "$TREE" || fail "a button of the alarm has the focus at first"
[[ -z "$(unnamed_controls)" ]] || fail "the clock or the alarm has unnamed controls: $(unnamed_controls)"
key_to "$alarm" Tab
wait_tree '\|(push )?button\|Snooze\|[^|]*\|[^|]*focused' "Tab did not move to Snooze"
key_to "$alarm" Tab
wait_tree '\|(push )?button\|OK\|[^|]*\|[^|]*focused' "a second Tab did not move to OK"
key_to "$alarm" Return
wait_for 15 window_gone '^Alarm$' || fail "Return on OK did not close the alarm"
pass "the alarm is an alert with its text; Tab reaches Snooze then OK, and Return presses OK"

# 4. About, chosen from the menu by key: the address and Close are buttons; Tab, Tab, Return closes.
key_to "$clock" Menu Down Down Down Down Down Down Return
about=$(find_window '^About$')
wait_tree '\|(push )?button\|corvamet\.nl\|[^|]*\|[^|]*focusable[^|]*\|Press' "About's address is not a push button"
grep -qE '\|(push )?button\|Close\|[^|]*\|[^|]*focusable[^|]*\|Press' "$TREE" || fail "About's Close is not a push button"
[[ -z "$(unnamed_controls)" ]] || fail "About has unnamed controls: $(unnamed_controls)"
key_to "$about" Tab Tab
wait_tree '\|(push )?button\|Close\|[^|]*\|[^|]*focused' "Tab did not reach About's Close"
key_to "$about" Return
wait_for 15 window_gone '^About$' || fail "Return on Close did not close About"
pass "About's address and Close are push buttons that Tab reaches; Return on Close closes it"

# 5. The format editor: the tokens are buttons; one added by key; every field named.
key_to "$clock" Menu Down Down Down Down Down Return
editor=$(find_window '^Format Date and Time$')
wait_tree '\|(push )?button\|dddd\|[^|]*\|[^|]*focusable[^|]*\|Press' "the format editor's tokens are not push buttons"
[[ $(grep -cE '^[0-9]+\|(push )?button\|(dddd|ddd|dd|d|mmmm|mmm|mm|m|yyyy|yy|- \(hyphen\)|/ \(slash\)|\^ \(space\))\|' "$TREE") -eq 13 ]] ||
  fail "not all 13 tokens are push buttons: $(grep -E '\|(push )?button\|' "$TREE")"
[[ -z "$(unnamed_controls)" ]] || fail "the format editor has unnamed controls: $(unnamed_controls)"
captioned 'combo box' Timeformat || fail "the time format list is not labelled by its caption: $(grep -E "combo|Timeformat" "$TREE")"
captioned text 'Current Dateformat' || fail "the current format field is not labelled by its caption"
# Tab until the first token has the focus, then Space adds it to the builder.
focused_token() { tree_has . && grep -qE '\|(push )?button\|dddd\|[^|]*\|[^|]*focused' "$TREE"; }
for _ in $(seq 40); do focused_token && break; key_to "$editor" Tab; done
focused_token || fail "Tab never reached the token dddd"
key_to "$editor" space
wait_tree '\|text\|Dateformat\|' "the builder field is not named"
builder_text() { tree_has . && grep -qE '\|text\|Dateformat\|' "$TREE"; }
grep_builder() {
  /usr/bin/python3 - <<'PY'
import pyatspi
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == 'pendrel':
        hits = pyatspi.findAllDescendants(app, lambda o: o.getRoleName() == 'text' and o.name == 'Dateformat')
        for o in hits:
            t = o.queryText()
            print(t.getText(0, t.characterCount))
PY
}
has_dddd() { [[ "$(grep_builder)" == *"dddd"* ]]; }
wait_for 15 has_dddd || fail "Space on the token dddd did not add it to the builder: '$(grep_builder)'"
key_to "$editor" Escape
wait_for 15 window_gone '^Format Date and Time$' || fail "Escape did not close the format editor"
pass "the format editor's 13 tokens are push buttons; Tab reaches dddd and Space adds it; every control is named"

# 6. The alarm settings: the list, the time and the text are named by their captions.
key_to "$clock" Menu Down Down Down Down Return
settings_dialog=$(find_window '^Alarm settings$')
in_settings() { tree_has '\|dialog\|Alarm settings\|'; }
wait_for 30 in_settings || fail "no alarm settings in the tree: $(cat "$TREE")"
captioned list 'Choose alarm' || fail "the sound list is not labelled by its caption: $(grep -E '\|list\|' "$TREE")"
captioned 'spin button' 'Set alarm time' || fail "the time field is not labelled by its caption: $(grep 'spin' "$TREE")"
captioned text 'Enter alarm text' || fail "the text field is not labelled by its caption: $(grep -E '\|text\|' "$TREE")"
[[ -z "$(unnamed_controls)" ]] || fail "the alarm settings have unnamed controls: $(unnamed_controls)"
key_to "$settings_dialog" Escape
wait_for 15 window_gone '^Alarm settings$' || fail "Escape did not close the alarm settings"
pass "the alarm settings' list, time and text are named by their captions; no control is unnamed"
