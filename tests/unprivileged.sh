#!/usr/bin/env bash
# Runs, as an unprivileged user, the tests that skip when run as root (root may write any
# file): each program is copied with its filter into a directory of the user's, so that the
# build directory's own permissions do not matter. As root the user (kelvadra-test) is made
# when missing; as anyone else the tests run as that user.
#
#   tests/unprivileged.sh [BUILD_DIR]     (default build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
user=kelvadra-test

# PROGRAM (below the build directory) and its GoogleTest filter.
tests=(
  "tests/classify/classify_tests TreeFile.ReadOnlyFileLoads"
)

run=(env)
if [ "$(id -u)" -eq 0 ]; then
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  run=(runuser -u "$user" -- env)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/tmp"
[ "$(id -u)" -ne 0 ] || chown "$user" "$work/tmp"

status=0
for t in "${tests[@]}"; do
  read -r program filter <<<"$t"
  cp "$build/$program" "$work/"
  name=$(basename "$program")
  chmod 755 "$work/$name"
  # A skipped test, or a filter that matches none, also ends with status 0: the one test must
  # be counted as passed.
  if ! out=$(cd "$work" && "${run[@]}" TMPDIR="$work/tmp" "./$name" --gtest_filter="$filter" 2>&1); then
    echo "$out"
    status=1
  elif ! grep -q '^\[  PASSED  \] 1 test' <<<"$out" || grep -q '^\[  SKIPPED \]' <<<"$out"; then
    echo "$out"
    echo "unprivileged: $filter did not run and pass as $(cd "$work" && "${run[@]}" id -un)" >&2
    status=1
  else
    echo "unprivileged: $filter passed as $(cd "$work" && "${run[@]}" id -un)"
  fi
done
exit $status
