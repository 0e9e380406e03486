#!/bin/sh
# The program's main job without a display: on a copy of the sample page in BUILD_DIR/run, a
# headless script loads it through " File " > " Load .PCX " and the file dialog, presses
# " Start " (and " New " when the text file of an earlier run is there), saves the finished
# screen as BUILD_DIR/run-snapshot.png and prints the recognised text as UTF-8.
#   tools/snapshots/headless_job.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/../.."
build=$(pwd)/${1:-build}
program=$build/src/shell/kelvadra
[ -x "$program" ] || { echo "headless_job: $program is not built" >&2; exit 1; }
work=$build/run
mkdir -p "$work"
cp samples/sample.pcx "$work/sample.pcx"

# The text file of an earlier run: the program asks whether to empty it or add to it.
out=
for name in SAMPLE.TXT sample.txt; do
  [ -f "$work/$name" ] && out=$work/$name
done
new_button=
[ -n "$out" ] && new_button='click 218 170'

cat >"$work/script.txt" <<EOF
# The About window waits for its key once it is up.
wait 5
key Space
wait 5
# " File " and " Load .PCX " start highlighted: a click on each chooses it.
click 60 36
wait 5
click 70 51
wait 5
# The name typed into the path field, then "   Ok   ".
click 259 120
wait 5
type D:\\SAMPLE.PCX
key Del
key Enter
wait 5
click 444 187
wait 10
# The first click on " Start " highlights it, the second chooses it.
click 300 36
wait 5
click 300 36
$new_button
# The script ends here: the run ends when the result's message box waits for a key, and the
# final snapshot shows it over the finished screen.
EOF
rm -f "$build/run-snapshot.png"
touch "$work/started"
sleep 1  # file times in whole seconds: the text of this run is newer than the mark
if ! (cd "$work" && "$program" --headless script.txt --snapshot "$build/run-snapshot.png") \
    2>"$work/stderr.txt"; then
  echo "headless_job: the program failed:" >&2
  cat "$work/stderr.txt" >&2
  exit 1
fi
out=
for name in SAMPLE.TXT sample.txt; do
  [ -f "$work/$name" ] && out=$work/$name
done
if [ -z "$out" ] || [ ! -s "$out" ] || [ ! "$out" -nt "$work/started" ]; then
  echo "headless_job: the recognition wrote no text; the screen: $build/run-snapshot.png" >&2
  exit 1
fi
# The text file is code page 866 with CR LF line ends.
{ iconv -f CP866 -t UTF-8 "$out" | tr -d '\r'; echo; }  # lines end before the next: one more
echo "(the finished screen: $build/run-snapshot.png)" >&2
