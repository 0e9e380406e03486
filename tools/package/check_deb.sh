#!/usr/bin/env bash
# Builds the Debian package of a /usr build, unpacks it with dpkg -x into a temporary prefix
# and runs the unpacked kelvadra-ocr from another directory on the sample page.
#
#   tools/package/check_deb.sh [BUILD_DIR]     (default build-package)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-package}
cd "$root"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target kelvadra kelvadra-ocr kelvadra-train
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/kelvadra_*.deb | head -1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg -x "$deb" "$tmp/unpacked"
ocr=$tmp/unpacked/usr/bin/kelvadra-ocr
for f in usr/bin/kelvadra usr/bin/kelvadra-train usr/share/kelvadra/eng.trr \
  usr/share/kelvadra/rus.trr usr/share/kelvadra/shelf/sans/eng.trr \
  usr/share/kelvadra/shelf/hairline/rus.trr usr/share/kelvadra/eng.words \
  usr/share/kelvadra/rus.words usr/share/man/man1/kelvadra-ocr.1.gz \
  usr/share/doc/kelvadra/README.md; do
  [ -e "$tmp/unpacked/$f" ] || [ -e "$tmp/unpacked/${f%.gz}" ] || { echo "missing from the package: $f" >&2; exit 1; }
done
"$ocr" --version
mkdir "$tmp/elsewhere"
cp samples/sample.pcx "$tmp/elsewhere/page.pcx"
text=$(cd "$tmp/elsewhere" && env -u KELVADRA_TREES "$ocr" page.pcx)
[ -n "$text" ] || { echo "the unpacked kelvadra-ocr recognised nothing" >&2; exit 1; }
echo "the unpacked kelvadra-ocr read samples/sample.pcx: $(echo "$text" | wc -l) lines"
# Moved once more: the trees are still found beside the program.
mv "$tmp/unpacked" "$tmp/moved"
(cd "$tmp/elsewhere" && env -u KELVADRA_TREES "$tmp/moved/usr/bin/kelvadra-ocr" page.pcx >/dev/null)
echo "package check passed"
