#!/usr/bin/env bash
# The menu entry names the clock window's WM_CLASS as StartupWMClass, so that taskbars and docks
# match the running clock to the entry (its name and icon) although the entry's file is named
# com.corvamet.Pendrel.desktop.
source "$(dirname "$0")/lib.sh"

ENTRY=${PENDREL_SOURCE_DIR:-$(dirname "$0")/../..}/dist/com.corvamet.Pendrel.desktop
wm_class=$(sed -n 's/^StartupWMClass=//p' "$ENTRY")
[[ -n "$wm_class" ]] || fail "the menu entry has no StartupWMClass"

start_xvfb
start_app -nosplash
win=$(find_clock)
actual=$(xprop -id "$win" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')
[[ "$actual" == "$wm_class" ]] || fail "the window's class is '$actual', the menu entry says '$wm_class'"
pass "WM_CLASS $actual matches StartupWMClass of the menu entry"

