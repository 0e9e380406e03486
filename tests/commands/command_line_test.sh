#!/bin/sh
# The command line every shipped command shares: --help on standard output with status 0,
# --version as "NAME VERSION", a usage error as one line and a pointer to --help with status 2,
# and a man page that names every option the --help text lists.
#
#   command_line_test.sh VERSION MAN_DIR PROGRAM...
# KV_SKIP_WITHOUT_VERSION=1: skip (77) when a PROGRAM has no --version yet.
set -u
version=$1 man_dir=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# check PROGRAM STATUS STDOUT_PATTERN STDERR_PATTERN ARG...: the patterns are grep -x
# patterns over the whole output joined into one line ("" for empty).
check() {
  prog=$1 want=$2 out_pat=$3 err_pat=$4
  shift 4
  name=$(basename "$prog")
  # No display: a usage error must be told before the window is asked for.
  env -u DISPLAY -u WAYLAND_DISPLAY "$prog" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
  got=$?
  out=$(tr '\n' '|' <"$tmp/out")
  err=$(tr '\n' '|' <"$tmp/err")
  [ "$got" = "$want" ] || fail "$name $*: status $got, not $want (stderr: $err)"
  printf '%s\n' "$out" | grep -qx -- "$out_pat" || fail "$name $*: stdout '$out' is not '$out_pat'"
  printf '%s\n' "$err" | grep -qx -- "$err_pat" || fail "$name $*: stderr '$err' is not '$err_pat'"
}

if [ "${KV_SKIP_WITHOUT_VERSION:-0}" = 1 ]; then
  for prog in "$@"; do
    "$prog" --version >/dev/null 2>&1 || { echo "SKIPPED: $prog has no --version"; exit 77; }
  done
fi

for prog in "$@"; do
  n=$(basename "$prog")
  try="Try '$n --help' for more information.|"
  #     program  status  stdout                        stderr                    arguments
  check "$prog"  0       "usage: $n .*"                ""                        --help
  check "$prog"  0       "$n $version|"                ""                        --version
  check "$prog"  2       ""                            "$n: [^|]*--frobnicate[^|]*|$try" --frobnicate
  check "$prog"  2       ""                            "$n: [^|]*--frobnicate[^|]*|$try" --frobnicate page.pcx
  check "$prog"  2       ""                            "$n: [^|]*-j[^|]*|$try"   -j
  check "$prog"  2       ""                            "$n: [^|]*-j[^|]*|$try"   -j 0 --help
  # -h where the --help text gives it as the short form.
  if "$prog" --help | grep -q -- '-h, --help'; then
    check "$prog" 0 "usage: $n .*" "" -h
  fi

  # Every option of the --help text is in the man page, as roff writes it (\-\-name).
  man=$man_dir/$n.1
  [ -f "$man" ] || { fail "$n: no man page $man"; continue; }
  "$prog" --help | grep -oE '(^|[ ,\[])--?[a-z][a-z-]*' | sed 's/^[ ,\[]//' | sort -u |
    while read -r opt; do
      roff=$(printf '%s' "$opt" | sed 's/-/\\\\-/g')
      grep -q "fB$roff\\\\fR" "$man" || echo "$opt"
    done >"$tmp/missing"
  [ -s "$tmp/missing" ] && fail "$n: options of --help missing from $man: $(tr '\n' ' ' <"$tmp/missing")"
done
[ "$failed" = 0 ] && echo "command line checks passed: $*"
exit "$failed"
