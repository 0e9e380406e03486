#!/bin/sh
# The program copied into a prefix of its own (PREFIX/bin/kelvadra, its trees in
# PREFIX/share/kelvadra) and run headless from a folder holding only a page: it finds its
# trees beside its prefix, and its exit status tells a recognised page (0) from a failed one
# (1), as a script that runs it can test.
#   installed_test.sh KELVADRA DATA_DIR SAMPLE_PCX WORK_DIR
program=$1
data=$2
sample=$3
work=$4
fail() { echo "FAILED: $*"; echo "--- program output:"; cat "$work/out.txt" 2>/dev/null; exit 1; }
rm -rf "$work" && mkdir -p "$work/run" || fail "cannot make $work"
# Outside the build tree, where a binary would find the checkout's trees.
prefix=$(mktemp -d) || fail "cannot make a prefix"
trap 'rm -rf "$prefix"' EXIT
mkdir -p "$prefix/bin" "$prefix/share/kelvadra" &&
  cp "$program" "$prefix/bin/kelvadra" && cp "$data"/*.trr "$prefix/share/kelvadra/" ||
  fail "cannot install into $prefix"

# The About window closed, the page loaded by typing its name, the language English, Start.
script=$work/start.txt
{
  echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "key Enter"; echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "click 260 120"
  i=0; while [ $i -lt 80 ]; do echo "key Del"; i=$((i + 1)); done
  echo 'type D:\PAGE.PCX'; echo "key Enter"; echo "wait 1"
  echo "key Tab"; echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "key Right"; echo "wait 1"; echo "key Right"; echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "key Down"; echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "key Right"; echo "wait 1"; echo "key Enter"
  i=0; while [ $i -lt 40 ]; do echo "wait 1"; i=$((i + 1)); done
} >"$script"

run() {  # run PAGE: status of the installed program on a copy of PAGE
  rm -f "$work"/run/*
  cp "$1" "$work/run/page.pcx" || fail "cannot copy $1"
  (cd "$work/run" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$prefix/bin/kelvadra" --headless "$script" --snapshot "$work/end.png") \
    >"$work/out.txt" 2>&1
}

run "$sample"
status=$?
[ $status = 0 ] || fail "status $status after a successful recognition"
[ -f "$work/run/page.txt" ] || fail "no page.txt: $(ls "$work/run")"
grep -q "Kelvadra reads a printed page" "$work/run/page.txt" || fail "page.txt: $(cat "$work/run/page.txt")"

# Without its trees the run says " File .TRR cant be open " and ends with status 1.
rm "$prefix"/share/kelvadra/*.trr
run "$sample"
status=$?
[ $status = 1 ] || fail "status $status after a run without trees, not 1"

# A page cut short: " Data reading error  ", status 1.
cp "$data"/*.trr "$prefix/share/kelvadra/"
head -c 3000 "$sample" >"$work/cut.pcx"
run "$work/cut.pcx"
status=$?
[ $status = 1 ] || fail "status $status after a page cut short, not 1"
echo "installed test passed"
