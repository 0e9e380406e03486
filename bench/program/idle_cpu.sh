#!/bin/sh
# CPU share of the program while it waits for input in a real window on a private Xvfb: first
# with the About window up, then in the main menu after the About window is closed, each over
# SECONDS, measured from the process's own user and system times.
#   idle_cpu.sh BUILD_DIR [SECONDS]
build=${1:?usage: idle_cpu.sh BUILD_DIR [SECONDS]}
seconds=${2:-5}
program=$build/src/shell/kelvadra
[ -x "$program" ] || { echo "idle_cpu: $program is not built"; exit 1; }
program=$(realpath "$program")  # it runs in a directory of its own
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "idle_cpu: $tool is not installed"; exit 1; }
done
dir=$(mktemp -d)
die() { echo "idle_cpu: $*"; exit 1; }
. "$(dirname "$0")/../../tests/support/xvfb.sh"
xvfb=
pid=
trap 'kill $pid $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
kv_xvfb_start "$dir" || die "$kv_xvfb_error"
xvfb=$kv_xvfb_pid

mkdir "$dir/cwd"
(cd "$dir/cwd" && KV_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy exec "$program" --scale 1) \
  >"$dir/out.txt" 2>&1 &
pid=$!
i=0
until grep -q '^first drawn frame:' "$dir/out.txt" 2>/dev/null; do
  kill -0 $pid 2>/dev/null || die "the program ended early: $(cat "$dir/out.txt")"
  i=$((i + 1)); [ $i -gt 300 ] && die "the program drew nothing within 30 s"
  sleep 0.1
done
win=$(xdotool search --name '^Kelvadra$' | head -1)
[ -n "$win" ] || die "no window named Kelvadra"
eval "$(xdotool getwindowgeometry --shell "$win")"

# User plus system time of the program in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
now() { awk '{ print $1 }' /proc/uptime; }
measure() {  # measure WHAT
  t0=$(now); c0=$(ticks)
  sleep "$seconds"
  t1=$(now); c1=$(ticks)
  awk -v what="$1" -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%s: %.1f %% of a core over %.1f s (target < 5 %%)\n",
             what, 100 * c / hz / (t1 - t0), t1 - t0 }'
}

# The pointer rests in the work area; keys go to the window under it.
xdotool mousemove $((X + 320)) $((Y + 400)); sleep 0.5
measure "About window waiting for a key"
xdotool key space
# The About window is closed when its title bar's place shows the white work area again.
i=0
while :; do
  import -window root "$dir/shot.png" 2>/dev/null
  colour=$(convert "$dir/shot.png" -crop "1x1+$((X + 320))+$((Y + 138))" txt:- 2>/dev/null |
    grep -o '#[0-9A-F]\{6\}' | head -1)
  [ "$colour" = "#FFFFFF" ] && break
  i=$((i + 1)); [ $i -gt 50 ] && die "the About window did not close (pixel is $colour)"
  sleep 0.2
done
measure "main menu waiting for input"
kill $pid; wait $pid 2>/dev/null; pid=
