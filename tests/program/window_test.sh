#!/bin/sh
# Runs the program in a real SDL2 window on a private X server and uses it as a person would,
# with real pointer moves, clicks and keys from xdotool: closes the About window, loads the
# sample page through " File " > " Load .PCX " and the file dialog, presses " Start ", closes
# " Successful recognition " and leaves through " File " > " Exit ". Checks a screenshot of the
# finished recognition at named pixels, the exit status and the text file the run wrote.
# Exits 77 (skipped) only when no X server can be started.
#   window_test.sh KELVADRA SAMPLE_PCX WORK_DIR
program=$1
sample=$2
work=$3
skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAILED: $*"
  [ -n "$DISPLAY" ] && import -window root "$work/failed.png" 2>/dev/null &&
    echo "the screen then: $work/failed.png"
  echo "--- program output:"; cat "$work/out.txt" 2>/dev/null
  exit 1
}

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$program" ] || fail "$program is not built"
# The program runs in a directory of its own, where a relative path would not lead.
program=$(realpath "$program")
[ -s "$sample" ] || fail "no sample page $sample"
rm -rf "$work" && mkdir -p "$work/run" || fail "cannot make $work"
cp "$sample" "$work/run/sample.pcx" || fail "cannot copy the sample page"

. "$(dirname "$0")/../support/xvfb.sh"
kv_xvfb_start "$work" || skip "$kv_xvfb_error"
xvfb=$kv_xvfb_pid
pid=
trap 'kill $pid $xvfb 2>/dev/null' EXIT

# The X libraries that SDL loads and unloads keep a few allocations to the end, which the leak
# checker of a sanitizer build can only attribute to unloaded modules: leaks are checked in
# the headless runs, not here. KV_FIRST_FRAME tells when the program has drawn its screen.
(cd "$work/run" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  SDL_AUDIODRIVER=dummy KV_FIRST_FRAME=1 exec "$program" --scale 1) >"$work/out.txt" 2>&1 &
pid=$!
i=0
until grep -q '^first drawn frame:' "$work/out.txt" 2>/dev/null; do
  kill -0 $pid 2>/dev/null || fail "the program ended early"
  i=$((i + 1)); [ $i -gt 300 ] && fail "the program drew nothing within 30 s"
  sleep 0.1
done
win=$(xdotool search --name '^Kelvadra$' | head -1)
[ -n "$win" ] || fail "no window named Kelvadra"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x$HEIGHT, not 640x480"

# Root position of screen pixel (x, y): the 640 x 350 screen fills the 640 x 480 window.
rx() { echo $((X + $1)); }
ry() { echo $((Y + (2 * $1 + 1) * 480 / 700)); }
shot() { import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"; }
# Colour of screen pixel (x, y) in the last screenshot, as #RRGGBB.
colour() {
  convert "$work/shot.png" -crop "1x1+$(rx "$1")+$(ry "$2")" txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -1
}
# Waits until screen pixel (x, y) shows the colour, taking a screenshot every 0.2 s.
await() {  # await X Y COLOUR WHAT
  i=0
  while :; do
    shot
    [ "$(colour "$1" "$2")" = "$3" ] && return
    kill -0 $pid 2>/dev/null || fail "the program ended while waiting for $4"
    i=$((i + 1)); [ $i -gt 150 ] && fail "no $4 within 30 s: pixel $1 $2 is $(colour "$1" "$2")"
    sleep 0.2
  done
}
check() {  # check X Y COLOUR WHAT, on the last screenshot
  got=$(colour "$1" "$2")
  [ "$got" = "$3" ] || fail "pixel $1 $2 ($4) is $got, not $3"
}
# A real click: the pointer moves there, rests, then the button goes down and up.
click() {
  xdotool mousemove "$(rx "$1")" "$(ry "$2")"; sleep 0.3
  xdotool click 1; sleep 0.3
}

# The About window's title bar, cyan over the white text pane; a click anywhere closes it.
await 320 97 "#00AAAA" "About window"
click 320 160
await 320 97 "#FFFFFF" "main window after the About window"

click 60 36                                     # " File "
await 133 70 "#00AAAA" "File menu (its right border)"
click 70 51                                     # " Load .PCX "
await 300 250 "#55FFFF" "file dialog (its list)"
check 390 250 "#AAAAAA" "file dialog's grey"
# The path field: a click puts the cursor at its first character; the typed name replaces the
# pattern shown, Del takes what is left of it, Enter ends the entry. Then " Ok ".
click 259 120
xdotool type --delay 80 'D:\SAMPLE.PCX'; sleep 0.2
xdotool key --delay 50 --repeat 20 Delete; sleep 0.2
xdotool key Return; sleep 0.5
click 444 187                                   # "   Ok   "
await 390 250 "#FFFFFF" "image pane after the file dialog"

# A click on a menu item that is not highlighted moves the highlight there; a click on the
# highlighted one chooses it (" File " and " Load .PCX " start highlighted).
click 300 36
click 300 36                                    # " Start "
await 180 140 "#FF5555" "message box after the recognition"
check 100 12 "#00AAAA" "main window's title bar"
check 400 36 "#FFFFFF" "menu bar"
check 280 36 "#000000" "the highlighted \" Start \""
check 400 43 "#000000" "the line under the menu bar"
check 169 157 "#AAAAAA" "message box's frame"
check 496 152 "#000000" "ink of the page's last line in the image pane"
# Beyond that pixel: neither the image pane nor the text pane is all white.
pane_mean() {  # pane_mean X0 Y0 X1 Y1: mean brightness 0..1 of a screen rectangle
  convert "$work/shot.png" -crop "$(($3 - $1))x$(($(ry "$4") - $(ry "$2")))+$(rx "$1")+$(ry "$2")" \
    -colorspace gray -format '%[fx:mean]' info:
}
for pane in "image 490 148 600 320" "text 40 50 600 136"; do
  set -- $pane
  mean=$(pane_mean "$2" "$3" "$4" "$5")
  awk -v m="$mean" 'BEGIN { exit !(m < 0.995) }' || fail "the $1 pane is blank (mean $mean)"
done
cp "$work/shot.png" "$work/recognised.png"

click 320 157                                   # closes " Successful recognition "
await 180 140 "#FFFFFF" "main window after the message box"
click 60 36
click 60 36                                     # " File "
await 133 70 "#00AAAA" "File menu again"
click 60 85
click 60 85                                     # " Exit "

i=0
while kill -0 $pid 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "the program did not end after Exit"
  sleep 0.1
done
wait $pid; status=$?
pid=
[ $status = 0 ] || fail "the program ended with status $status"

out=
for name in SAMPLE.TXT sample.txt; do
  [ -f "$work/run/$name" ] && out=$work/run/$name
done
[ -n "$out" ] || fail "no SAMPLE.TXT beside the page: $(ls "$work/run")"
[ -s "$out" ] || fail "$out is empty"
for words in "Kelvadra reads a printed page" "small decision tree" "eight thousand rows"; do
  grep -q "$words" "$out" || fail "$out lacks '$words': $(cat "$out")"
done
echo "window test passed"
