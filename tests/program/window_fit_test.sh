#!/bin/sh
# The program's window on a 1600 x 1000 desktop of a private X server: by default, and asked
# for --scale 3, it is the largest whole scale that fits (2: 1280 x 960). In that window the
# sample page is loaded and a quick click (press and release sent together by xdotool) on the
# down arrow of the page's scroll bar scrolls the page. Exits 77 (skipped) only when no X
# server can be started.
#   window_fit_test.sh KELVADRA SAMPLE_PCX WORK_DIR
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
program=$(realpath "$program")
rm -rf "$work" && mkdir -p "$work/run" || fail "cannot make $work"
cp "$sample" "$work/run/sample.pcx" || fail "cannot copy the sample page"

. "$(dirname "$0")/../support/xvfb.sh"
kv_xvfb_start "$work" 1600x1000 || skip "$kv_xvfb_error"
xvfb=$kv_xvfb_pid
pid=
trap 'kill $pid $xvfb 2>/dev/null' EXIT

launch() {  # launch [OPTIONS]: the program in the background, its output in out.txt
  # The output of the run before goes first, so that its lines are never taken for this one's.
  rm -f "$work/out.txt"
  (cd "$work/run" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    SDL_AUDIODRIVER=${audio:-dummy} KV_FIRST_FRAME=1 exec "$program" "$@") >"$work/out.txt" 2>&1 &
  pid=$!
}
start() {  # start [OPTIONS]: the program in its window, once it has drawn its screen
  launch "$@"
  i=0
  tries=1
  until grep -q '^first drawn frame:' "$work/out.txt" 2>/dev/null; do
    if ! kill -0 $pid 2>/dev/null; then
      # A private X server that is busy (every window test runs at once) may turn one
      # connection away; the program says so and ends. Twice more, then it counts.
      if grep -q 'cannot open the display' "$work/out.txt" && [ $tries -lt 3 ]; then
        tries=$((tries + 1))
        sleep 0.5
        launch "$@"
        continue
      fi
      fail "the program ended early"
    fi
    i=$((i + 1)); [ $i -gt 300 ] && fail "the program drew nothing within 30 s"
    sleep 0.1
  done
  win=$(xdotool search --name '^Kelvadra$' | head -1)
  [ -n "$win" ] || fail "no window named Kelvadra"
  eval "$(xdotool getwindowgeometry --shell "$win")"
}
stop() { kill $pid 2>/dev/null; wait $pid 2>/dev/null; pid=; }

start --scale 3
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "--scale 3: window ${WIDTH}x$HEIGHT, not 1280x960"
grep -q 'does not fit the desktop; using 2' "$work/out.txt" || fail "--scale 3 clamped silently"
stop

# With the machine's own sound (none, on a test machine without an audio device), two beeps
# (" Graphic file not load " twice) say at most one line about it, and nothing else.
audio=alsa start
for k in Return Right Right Right Return; do xdotool key $k; sleep 0.3; done
xdotool key Return; sleep 0.3; xdotool key Return; sleep 0.8
stop
grep -v '^window closed$\|^first frame:\|^first drawn frame:\|^no sound (no audio device): ' "$work/out.txt" |
  grep . && fail "lines on stderr besides the one about the sound"
[ "$(grep -c '^no sound' "$work/out.txt")" -le 1 ] || fail "more than one line about the sound"

start
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "default: window ${WIDTH}x$HEIGHT, not 1280x960"

# Root position of the centre of screen pixel (x, y): 640 x 350 fill the 1280 x 960 window.
rx() { echo $((X + 2 * $1 + 1)); }
ry() { echo $((Y + (2 * $2 + 1) * 960 / 700)); }
shot() { import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"; }
colour() {
  convert "$work/shot.png" -crop "1x1+$(rx "$1" "$2")+$(ry "$1" "$2")" txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -1
}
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
click() {  # the pointer rests there, then press and release go together
  xdotool mousemove "$(rx "$1" "$2")" "$(ry "$1" "$2")"; sleep 0.3
  xdotool click 1; sleep 0.3
}
quick_click() {  # press and release in one request of xdotool, with no delay between
  xdotool mousemove "$(rx "$1" "$2")" "$(ry "$1" "$2")"; sleep 0.3
  xdotool mousedown 1 mouseup 1; sleep 0.3
}
# The image pane (screen rows 148 to 321) of the last screenshot, as a checksum.
pane() {
  convert "$work/shot.png" -crop "1152x$((174 * 960 / 350))+$(rx 32 0)+$(ry 0 148)" \
    -depth 8 rgb:- | md5sum
}

await 320 97 "#00AAAA" "About window"
click 320 160
await 320 97 "#FFFFFF" "main window after the About window"
click 60 36                                     # " File "
await 133 70 "#00AAAA" "File menu"
click 70 51                                     # " Load .PCX "
await 300 250 "#55FFFF" "file dialog"
click 259 120
xdotool type --delay 80 'D:\SAMPLE.PCX'; sleep 0.2
xdotool key --delay 50 --repeat 20 Delete; sleep 0.2
xdotool key Return; sleep 0.5
click 444 187                                   # "   Ok   "
await 390 250 "#FFFFFF" "image pane after the file dialog"
sleep 0.5
shot
before=$(pane)
quick_click 615 310                             # the down arrow of the page's bar
sleep 0.5
shot
cp "$work/shot.png" "$work/after_click.png"
[ "$(pane)" != "$before" ] || fail "the quick click on the down arrow did not scroll the page"
stop
echo "window fit and quick click test passed"
