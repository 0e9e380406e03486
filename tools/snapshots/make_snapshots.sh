#!/bin/sh
# Makes the README's pictures of the program: runs it headless with a script on a copy of the
# sample page and writes docs/main-screen.png, docs/file-menu.png, docs/file-dialog.png and
# docs/recognition.png. The same bytes every run (virtual time, scripted input).
#   tools/snapshots/make_snapshots.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
program=$root/${1:-build}/src/shell/kelvadra
[ -x "$program" ] || { echo "make_snapshots: $program is not built"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program starts on D:, the directory it was started from: the page alone in it.
cp samples/sample.pcx "$work/sample.pcx"
# The recognition looks for Esc between its bands and drops any other key, taking one script
# step each time: the steps of $pad pass that time, so that the keys after it reach the
# " Successful recognition " box and the page view.
pad=$(for i in $(seq 50); do echo "wait 1"; done)
cat >"$work/script.txt" <<EOF
# The About window waits for its key once it is up.
wait 5
key Space
move 420 250
wait 5
snapshot main-screen.png
# " File " is highlighted at the start: one click opens it.
click 60 36
wait 5
snapshot file-menu.png
click 70 51
wait 5
move 470 245
wait 5
snapshot file-dialog.png
# The name typed into the path field, then "   Ok   ".
click 259 120
type D:\\SAMPLE.PCX
key Del
key Enter
click 444 187
wait 10
# The first click on " Start " highlights it, the second chooses it.
click 300 36
wait 5
click 300 36
$pad
# " Successful recognition " closes with a key; then Tab gives the arrow keys to the page
# view, which scrolls back up to the lines just read. The box empties the keyboard buffer as
# it closes, which takes a step of its own.
key Enter
wait 5
key Tab
key Up
wait 5
key Up
wait 5
key Up
wait 5
key Tab
move 620 36
wait 5
snapshot recognition.png
EOF
(cd "$work" && "$program" --headless script.txt) 2>"$work/stderr.txt" || {
  echo "make_snapshots: the program failed:"; cat "$work/stderr.txt"; exit 1
}
[ -s "$work/sample.txt" ] || [ -s "$work/SAMPLE.TXT" ] || {
  echo "make_snapshots: the recognition wrote no text"; cat "$work/stderr.txt"; exit 1
}
mkdir -p docs
for png in main-screen file-menu file-dialog recognition; do
  [ -s "$work/$png.png" ] || { echo "make_snapshots: no $png.png"; exit 1; }
  cp "$work/$png.png" "docs/$png.png"
  echo "docs/$png.png"
done
