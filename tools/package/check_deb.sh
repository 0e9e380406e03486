#!/usr/bin/env bash
# Builds the two Debian packages (make_debs.sh) from a /usr build with Debian's hardening flags
# (dpkg-buildflags, hardening=+all: fortify, stack protector, relro, bindnow, PIE), then checks
# them as a distribution would:
#   - lintian on each .deb: no error, no warning and no hardening tag (the other info tags are
#     printed);
#   - kelvadra-ocr's Depends hold nothing of SDL, X, Wayland or sound, nor (where apt-cache has
#     the package lists) does all that it and its Recommends pull in;
#   - kelvadra depends on kelvadra-ocr of its own version;
#   - each unpacked with dpkg -x into a fresh prefix: the unpacked kelvadra-ocr reads the sample
#     page from another directory (and once more after the prefix is moved), and the unpacked
#     kelvadra, beside it, recognises the same page headless with the trees of kelvadra-ocr.
#
#   tools/package/check_deb.sh [BUILD_DIR]     (default build-package; the .debs go into it)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-package}
cd "$root"
# A distribution's package links the system's libpng and zlib, not copies of them.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS" LDFLAGS="$LDFLAGS" \
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF -DKV_STATIC_IMAGE_LIBS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target kelvadra kelvadra-ocr kelvadra-train
rm -f "$build"/kelvadra*.deb
mapfile -t debs < <(tools/package/make_debs.sh "$build" "$build")
ocr_deb=$(printf '%s\n' "${debs[@]}" | grep '/kelvadra-ocr_')
program_deb=$(printf '%s\n' "${debs[@]}" | grep '/kelvadra_')

failed=0
for deb in "${debs[@]}"; do
  echo "package: $deb"
  dpkg-deb --field "$deb" Package Version Depends Recommends Suggests
  # --fail-on error,warning: any error or warning tag fails; info tags are shown, not fatal,
  # but for the hardening ones (bind now and fortify are only info to lintian).
  # (pipefail: the pipeline fails when lintian does)
  if ! lintian --display-info --fail-on error,warning "$deb" 2>&1 | tee "$build/lintian.log"; then
    echo "lintian finds errors or warnings in $deb" >&2
    failed=1
  fi
  if grep -q 'hardening-' "$build/lintian.log"; then
    echo "lintian finds a binary of $deb built without a hardening flag" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1

window_or_sound='sdl|libx11|libxext|libxrandr|libxcb|wayland|pulse|asound|alsa|jack|sndio|libdrm|gbm|decor|libgl|vulkan'
depends=$(dpkg-deb --field "$ocr_deb" Depends)
if echo "$depends" | grep -Eiq "$window_or_sound"; then
  echo "kelvadra-ocr depends on window or sound libraries: $depends" >&2
  exit 1
fi
# What a batch-only server would install: Depends and Recommends and everything they depend
# on, from the machine's package lists (where it has them).
names=$( { dpkg-deb --field "$ocr_deb" Depends; echo ","; dpkg-deb --field "$ocr_deb" Recommends; } |
  tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u)
# shellcheck disable=SC2086
if closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances $names 2>/dev/null | grep -v '^ ' | sort -u) &&
  [ -n "$closure" ]; then
  window=$(echo "$closure" | grep -Ei "$window_or_sound" || true)
  [ -z "$window" ] || { echo "installing kelvadra-ocr brings window or sound libraries:" $window >&2; exit 1; }
  echo "kelvadra-ocr with its Recommends installs $(echo "$closure" | wc -l) packages, none of a window or of sound"
else
  echo "no package lists here: kelvadra-ocr's dependencies checked only one level deep"
fi
version=$(dpkg-deb --field "$ocr_deb" Version)
dpkg-deb --field "$program_deb" Depends | grep -q "kelvadra-ocr (= $version)" ||
  { echo "kelvadra does not depend on kelvadra-ocr (= $version)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg -x "$ocr_deb" "$tmp/ocr"
dpkg -x "$program_deb" "$tmp/program"
for f in usr/bin/kelvadra-ocr usr/bin/kelvadra-train usr/share/kelvadra/eng.trr \
  usr/share/kelvadra/rus.trr usr/share/kelvadra/shelf/sans/eng.trr \
  usr/share/kelvadra/shelf/hairline/rus.trr usr/share/kelvadra/eng.words \
  usr/share/kelvadra/rus.words usr/share/man/man1/kelvadra-ocr.1.gz \
  usr/share/man/man1/kelvadra-train.1.gz usr/share/doc/kelvadra-ocr/copyright \
  usr/share/doc/kelvadra-ocr/changelog.Debian.gz; do
  [ -e "$tmp/ocr/$f" ] || { echo "missing from kelvadra-ocr: $f" >&2; exit 1; }
done
for f in usr/bin/kelvadra usr/share/man/man1/kelvadra.1.gz usr/share/doc/kelvadra/copyright \
  usr/share/doc/kelvadra/changelog.Debian.gz usr/share/doc/kelvadra/README.md; do
  [ -e "$tmp/program/$f" ] || { echo "missing from kelvadra: $f" >&2; exit 1; }
done

ocr=$tmp/ocr/usr/bin/kelvadra-ocr
"$ocr" --version
mkdir "$tmp/elsewhere"
cp samples/sample.pcx "$tmp/elsewhere/page.pcx"
text=$(cd "$tmp/elsewhere" && env -u KELVADRA_TREES "$ocr" page.pcx)
[ -n "$text" ] || { echo "the unpacked kelvadra-ocr recognised nothing" >&2; exit 1; }
echo "the unpacked kelvadra-ocr read samples/sample.pcx: $(echo "$text" | wc -l) lines"
# Moved once more: the trees are still found beside the program.
mv "$tmp/ocr" "$tmp/moved"
(cd "$tmp/elsewhere" && env -u KELVADRA_TREES "$tmp/moved/usr/bin/kelvadra-ocr" page.pcx >/dev/null)

# The program, in the prefix of both packages as dpkg would lay them out, finds the trees of
# kelvadra-ocr beside itself; a headless script starts the run on the page.
cp -a "$tmp/moved/." "$tmp/program/"
"$tmp/program/usr/bin/kelvadra" --version
# The About window closed, the page loaded by typing its name, English, Start (the steps of
# tests/program/installed_test.sh).
{
  echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "key Enter"; echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "click 260 120"
  for _ in $(seq 80); do echo "key Del"; done
  echo 'type D:\PAGE.PCX'; echo "key Enter"; echo "wait 1"
  echo "key Tab"; echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "key Right"; echo "wait 1"; echo "key Right"; echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "key Down"; echo "wait 1"; echo "key Enter"; echo "wait 1"
  echo "key Right"; echo "wait 1"; echo "key Enter"
  for _ in $(seq 40); do echo "wait 1"; done
} >"$tmp/start.txt"
(cd "$tmp/elsewhere" && "$tmp/program/usr/bin/kelvadra" --headless "$tmp/start.txt") \
  >"$tmp/program.log" 2>&1 || { cat "$tmp/program.log" >&2; echo "the unpacked kelvadra failed" >&2; exit 1; }
grep -q "Kelvadra reads a printed page" "$tmp/elsewhere/page.txt" ||
  { echo "the unpacked kelvadra did not recognise the page" >&2; exit 1; }
echo "the unpacked kelvadra read samples/sample.pcx with the trees of kelvadra-ocr"
echo "package check passed"
