#!/bin/sh
# Runs the drawing program in a real SDL2 window on a private X server: moves and clicks the
# pointer and types with xdotool, checks a screenshot of the display and that the program
# received the keys and the clicks. Exits 77 (skipped) only when no X server can be started.
#   window_test.sh DRAW_DEMO WORK_DIR
demo=$1
work=$2
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; echo "--- program output:"; cat "$work/out.txt" 2>/dev/null; exit 1; }

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
mkdir -p "$work" && rm -f "$work"/*

. "$(dirname "$0")/../support/xvfb.sh"
kv_xvfb_start "$work" || skip "$kv_xvfb_error"
xvfb=$kv_xvfb_pid
demo_pid=
trap 'kill $demo_pid $xvfb 2>/dev/null' EXIT

# The X libraries that SDL loads and unloads keep a few allocations to the end, which the leak
# checker of a sanitizer build can only attribute to unloaded modules: leaks are checked in
# the headless runs, not here.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy "$demo" --scale 1 >"$work/out.txt" 2>&1 &
demo_pid=$!
i=0
until grep -q '^ready$' "$work/out.txt" 2>/dev/null; do
  kill -0 $demo_pid 2>/dev/null || fail "the program ended early"
  i=$((i + 1)); [ $i -gt 300 ] && fail "the program did not start within 30 s"
  sleep 0.1
done
win=$(xdotool search --name '^Kelvadra$' | head -1)
[ -n "$win" ] || fail "no window named Kelvadra"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x$HEIGHT, not 640x480"

# Root position of screen pixel (x, y): the 640 x 350 screen fills the 640 x 480 window.
rx() { echo $((X + $1)); }
ry() { echo $((Y + (2 * $1 + 1) * 480 / 700)); }

xdotool mousemove "$(rx 100)" "$(ry 160)"; sleep 0.3
xdotool click 1; sleep 0.3
xdotool mousemove "$(rx 500)" "$(ry 300)"; sleep 0.3
xdotool click 3; sleep 0.3
xdotool type --delay 100 hi; sleep 0.2
xdotool key Up; sleep 0.2
# xdotool reads the text in the locale's encoding; this file is UTF-8 whatever the machine's
# locale is (a fresh Debian machine has none set).
LC_ALL=C.UTF-8 xdotool type --delay 100 'д'; sleep 0.2
xdotool mousemove "$(rx 600)" "$(ry 330)"; sleep 0.5

import -window root "$work/shot.png" || fail "no screenshot"
# Colour of screen pixel (x, y) in the screenshot, as #RRGGBB.
colour() {
  convert "$work/shot.png" -crop "1x1+$(rx "$1")+$(ry "$2")" txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -1
}
check() {
  got=$(colour "$1" "$2")
  [ "$got" = "$3" ] || fail "pixel $1 $2 ($4) is $got, not $3"
}
check 5 5 "#0000AA" "background, colour 1"
check 120 70 "#00AAAA" "colour 3 box"
check 340 70 "#FF5555" "colour 12 box"
check 540 70 "#AA5500" "colour 6 box: brown"
check 320 200 "#FFFFFF" "white line"
check 100 160 "#55FF55" "click mark, colour 10"
check 603 336 "#FFFFFF" "inside of the mouse cursor"

xdotool key Escape
i=0
while kill -0 $demo_pid 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 50 ] && fail "the program did not end after Esc"
  sleep 0.1
done
status=0
wait $demo_pid || status=$?
demo_pid=
if [ $status != 0 ]; then
  # On a heavily loaded machine Xlib has refused, once, a request of SDL's own teardown after
  # the program had done and reported everything ("bye"): Xlib then ends the process with
  # status 1. Only that is let pass, and said; any other ending fails.
  if [ $status = 1 ] && grep -qx "bye" "$work/out.txt" &&
     grep -q "^X Error of failed request:  BadWindow" "$work/out.txt"; then
    echo "note: Xlib refused a request of the window's teardown after the program ended its work"
  else
    fail "the program ended with status $status"
  fi
fi
for line in "press left 100 160" "release left 100 160" "press right 500 300" \
    "release right 500 300" "key 0x0068" "key 0x0069" "key 0x4800" "key 0x00A4" \
    "key 0x001B" "bye"; do
  grep -qx "$line" "$work/out.txt" || fail "the program did not report '$line'"
done

# Closing the window ends the program cleanly, with its final snapshot. SDL turns SIGTERM into
# the same quit request as the window's close button. The first run's output goes first, so
# that its "ready" is never taken for this run's (a TERM before SDL is up kills the program).
rm -f "$work/out.txt"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
  "$demo" --scale 1 --snapshot "$work/closed.png" >"$work/out.txt" 2>&1 &
demo_pid=$!
i=0
until grep -q '^ready$' "$work/out.txt" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 300 ] && fail "the program did not start again"
  sleep 0.1
done
kill -TERM $demo_pid
wait $demo_pid || fail "closing the window gave status $?"
demo_pid=
grep -q '^window closed$' "$work/out.txt" || fail "no note of the closed window"
[ -s "$work/closed.png" ] || fail "no final snapshot after closing the window"
echo "window test passed"
