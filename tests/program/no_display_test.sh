#!/bin/sh
# Starts the program where no display can be found: it must end at once with status 2 and one
# line that says so and names the headless mode, not wait for a window that never comes.
#   no_display_test.sh KELVADRA WORK_DIR
program=$1
work=$2
fail() { echo "FAILED: $*"; echo "--- program output:"; cat "$work/out.txt"; exit 1; }
rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"

# In a sanitizer build, the leak check leaves out what the system's libraries keep.
suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp
run() {  # run ENV...: the program under the given environment, at most 2 s
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}" "$@" \
    timeout 2 "$program") >"$work/out.txt" 2>&1
}

run
status=$?
[ $status = 124 ] && fail "still running after 2 s"
[ $status = 2 ] || fail "status $status, not 2"
[ "$(wc -l <"$work/out.txt")" = 1 ] || fail "not one line"
grep -q 'no display found' "$work/out.txt" || fail "does not say that no display was found"
grep -q -- '--headless SCRIPT runs without a window' "$work/out.txt" || fail "no hint of --headless"

# A display named that no server answers is no better.
run DISPLAY=:97
status=$?
[ $status = 124 ] && fail "still running after 2 s with DISPLAY=:97"
[ $status = 2 ] || fail "status $status with DISPLAY=:97, not 2"
grep -q -- '--headless SCRIPT runs without a window' "$work/out.txt" || fail "no hint of --headless"
echo "no-display test passed"
