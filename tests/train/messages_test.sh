#!/bin/bash
# What kelvadra-train says before any work: its help and version, usage errors for options
# it cannot use, every missing input named with the package that provides it, an output
# that cannot be written refused before training; and build_trees.sh refusing to write
# data/ on a machine without the shipped trees' faces.
#
#   messages_test.sh KELVADRA_TRAIN SOURCE_DIR WORK_DIR
set -u
train=$1
src=$2
work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# run ARGS...: sets status, out and err
run() {
  "$train" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
case $out in *"usage: kelvadra-train"*"--from-pages"*) ;; *) fail "--help: not on stdout" ;; esac
[ -z "$err" ] || fail "--help: wrote to stderr: $err"
run --version
[ "$status" -eq 0 ] && case $out in "kelvadra-train "[0-9]*) true ;; *) false ;; esac ||
  fail "--version: status $status, '$out'"

# Usage errors: one line naming the fault, then where help is; status 2.
while IFS='|' read -r args want; do
  # shellcheck disable=SC2086
  run $args
  first=$(head -n 1 "$work/err")
  second=$(sed -n 2p "$work/err")
  [ "$status" -eq 2 ] || fail "$args: status $status"
  [ "$first" = "kelvadra-train: $want" ] || fail "$args: '$first', not '$want'"
  [ "$second" = "Try 'kelvadra-train --help' for more information." ] || fail "$args: '$second'"
  [ "$(wc -l <"$work/err")" -eq 2 ] || fail "$args: more than two lines"
done <<'CASES'
-l eng -o x.trr --pages ten|option --pages takes a whole number, not 'ten'
-l eng -o x.trr --pages 10x|option --pages takes a whole number, not '10x'
-l eng -o x.trr --rough lots|option --rough takes a number, not 'lots'
-l eng -o x.trr --threads|option --threads needs a value
-l eng -o x.trr --no-such-option|unknown option '--no-such-option'
-l deu -o x.trr|-l takes rus or eng, not 'deu'
-o x.trr|no language given (-l rus or -l eng)
-l eng|no output given (-o FILE.trr)
-l eng -o x.trr --from-pages|--from-pages needs pages and their texts, or a folder
-l eng -o x.trr --page-strokes 0,2|--page-strokes takes changes of -1, 0 and 1
-l eng -o x.trr --page-strokes 0,,1|option --page-strokes takes a whole number, not ''
CASES

# Each missing input named with its package, all of them at once, before any work.
run -l eng -o "$work/x.trr" --font /usr/share/fonts/truetype/liberation/NoSuchFace.ttf \
  --font "$work/mine.ttf" --words /usr/share/hunspell/ru_RU.dic.missing
[ "$status" -eq 1 ] || fail "missing inputs: status $status"
for want in \
  "font file not found: /usr/share/fonts/truetype/liberation/NoSuchFace.ttf (Debian package fonts-liberation)" \
  "font file not found: $work/mine.ttf" \
  "word list not found: /usr/share/hunspell/ru_RU.dic.missing (Debian package hunspell-ru)"; do
  grep -qxF "kelvadra-train: $want" "$work/err" || fail "missing inputs: no '$want' in: $err"
done
case $err in *"pages read"* | *measuring*) fail "missing inputs: trained anyway" ;; esac

# An output that cannot be written is refused before training, and nothing is left behind.
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
run -l eng -o "$work/no/such/dir/x.trr" --font "$font" --pages 2
[ "$status" -eq 1 ] || fail "unwritable output: status $status"
grep -qx "kelvadra-train: cannot write $work/no/such/dir/x.trr: No such file or directory" \
  "$work/err" || fail "unwritable output: $err"
case $err in *"pages read"* | *measuring*) fail "unwritable output: trained first" ;; esac

# A tree that is made replaces the old file whole, through a temporary file of the same
# folder that does not stay behind, with the mode a new file gets.
mkdir -p "$work/made"
echo "old" >"$work/made/x.trr"
run -l eng -o "$work/made/x.trr" --font "$font" --pages 3 --check-pages 0 --threads 1
[ "$status" -eq 0 ] || fail "small training: status $status: $err"
[ "$(ls -A "$work/made")" = "x.trr" ] || fail "small training left: $(ls -A "$work/made")"
[ "$(head -c 3 "$work/made/x.trr")" != "old" ] || fail "small training: the old file stayed"
[ "$(stat -c %a "$work/made/x.trr")" = "$(printf '%o' $((0666 & ~$(umask))))" ] ||
  fail "small training: mode $(stat -c %a "$work/made/x.trr")"

# A folder of images without transcriptions, and a page without its text.
mkdir -p "$work/pages" && : >"$work/pages/a.png"
run -l eng -o "$work/x.trr" --from-pages "$work/pages"
[ "$status" -eq 1 ] && [ "$err" = "kelvadra-train: no page with its transcription (PAGE.png and PAGE.txt or PAGE.gt.txt) in $work/pages" ] ||
  fail "folder without texts: status $status, '$err'"
run -l eng -o "$work/x.trr" --from-pages "$work/pages/a.png"
[ "$status" -eq 1 ] && [ "$err" = "kelvadra-train: page $work/pages/a.png without its transcription" ] ||
  fail "page without text: status $status, '$err'"

# build_trees.sh on a machine without the faces: it names them and leaves data/ alone.
mkdir -p "$work/empty"
before=$(cat "$src"/data/*.trr | md5sum)
FONT_DIR="$work/empty" KV_NO_INSTALL=1 bash "$src/tools/trees/build_trees.sh" "$work/build" \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" -ne 0 ] || fail "build_trees.sh: status 0 without the faces"
grep -qxF "build_trees.sh: missing $work/empty/truetype/dejavu/DejaVuSerif.ttf (Debian package fonts-dejavu-core)" \
  "$work/err" || grep -q "packages missing" "$work/err" || fail "build_trees.sh: $(cat "$work/err")"
grep -q "data/ is left as it is" "$work/err" || fail "build_trees.sh: no word of data/"
[ ! -e "$work/build" ] || fail "build_trees.sh: built before checking"
[ "$(cat "$src"/data/*.trr | md5sum)" = "$before" ] || fail "build_trees.sh: data/ changed"

[ "$failures" -eq 0 ] || exit 1
echo "all messages as expected"
