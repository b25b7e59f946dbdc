#!/usr/bin/env bash
# scripts/install-deps by group, on systems where it cannot install: without dpkg-query, without
# apt-get, as a user without sudo it names what is needed and lets the build go on; with every
# package present it installs nothing. dpkg-query and apt-get are stand-ins here, so nothing is
# ever installed.
#
#   tests/install/install_deps_test.sh SOURCE_DIR
set -euo pipefail

SCRIPT=$(realpath "$1")/scripts/install-deps
WORK=$(mktemp -d /tmp/pendrel-deps.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# The groups: `make run` gets only what building and running the program needs.
run=$("$SCRIPT" --list run)
for p in g++ cmake ninja-build qt6-base-dev qt6-svg-dev libpulse-dev; do
  grep -qx "$p" <<<"$run" || fail "run lacks $p"
done
for p in libgtest-dev libbenchmark-dev xvfb xdotool imagemagick clang openbox; do
  grep -qx "$p" <<<"$run" && fail "run installs the test or benchmark tool $p"
done
test_group=$("$SCRIPT" --list test)
for p in $run libgtest-dev xvfb xdotool openbox clang desktop-file-utils appstream man-db; do
  grep -qx "$p" <<<"$test_group" || fail "test lacks $p"
done
[[ $(sort <<<"$test_group" | uniq -d) == "" ]] || fail "test lists a package twice"
for p in dpkg-dev file; do
  grep -qx "$p" <<<"$("$SCRIPT" --list package)" || fail "package lacks $p"
done
"$SCRIPT" --list nonsense >/dev/null 2>&1 && fail "an unknown group was accepted"
pass "groups: run has only the build's packages; test, package have theirs"

# A PATH with only what the script itself needs, and stand-ins where a case asks for them.
bin=$WORK/bin
mkdir -p "$bin"
for tool in bash id env; do ln -s "$(command -v $tool)" "$bin/$tool"; done
standin() {  # NAME BODY; replaces the link to the real tool, never writing through it
  rm -f "$bin/$1"
  printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"
  chmod +x "$bin/$1"
}
run_deps() {  # runs the script on the test PATH; sets OUT (stdout and stderr) and RC
  RC=0
  OUT=$(PATH=$bin "$SCRIPT" "$@" 2>&1) || RC=$?
}

run_deps run
[[ $RC == 0 ]] || fail "without dpkg-query: exit $RC"
grep -q 'no dpkg-query' <<<"$OUT" || fail "without dpkg-query it does not say so: $OUT"
grep -q 'libpulse-dev' <<<"$OUT" || fail "without dpkg-query it does not name the packages: $OUT"
grep -q 'xdotool' <<<"$OUT" && fail "make run names a test tool: $OUT"
pass "without dpkg-query: names the run packages and goes on"

standin dpkg-query 'exit 1'  # nothing is installed
run_deps run
[[ $RC == 0 ]] || fail "without apt-get: exit $RC"
grep -q 'no apt-get' <<<"$OUT" && grep -q 'qt6-base-dev' <<<"$OUT" ||
  fail "without apt-get it does not name the missing packages: $OUT"
pass "without apt-get: names the missing packages and goes on"

# With apt-get, but as a user who may not use it: the stand-in records any call.
standin apt-get "echo called >>'$WORK/apt-get.calls'; exit 1"
if [[ $(id -u) -eq 0 ]]; then
  standin id 'if [[ "$1" == -u ]]; then echo 1000; else exec /usr/bin/id "$@"; fi'
fi
run_deps run
[[ $RC == 0 ]] || fail "as a user without sudo: exit $RC"
grep -q 'not root and no sudo' <<<"$OUT" || fail "as a user without sudo it does not say so: $OUT"
[[ ! -e "$WORK/apt-get.calls" ]] || fail "as a user without sudo it ran apt-get"
pass "as a user without sudo: names the missing packages and goes on"

standin dpkg-query 'printf "install ok installed"'
run_deps test
[[ $RC == 0 ]] || fail "all installed: exit $RC"
grep -q 'are installed' <<<"$OUT" || fail "all installed: $OUT"
[[ ! -e "$WORK/apt-get.calls" ]] || fail "with everything installed it ran apt-get"
pass "with everything installed: installs nothing"
