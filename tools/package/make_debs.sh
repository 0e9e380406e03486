#!/usr/bin/env bash
# Builds the two Debian packages from a build directory configured with
# -DCMAKE_INSTALL_PREFIX=/usr (check_deb.sh configures one with Debian's hardening flags):
#
#   kelvadra-ocr  the batch command, the trainer and the recognition trees: nothing of a
#                 window or of sound among its dependencies
#   kelvadra      the interactive program (SDL2), which takes its trees from kelvadra-ocr
#
# Every installed file goes to exactly one of them; a file that neither claims stops the
# script, so that a new installed file is given a package and never silently left out. Each
# package gets the copyright file, the Debian changelog and its man pages gzipped, md5sums, and
# dependencies from dpkg-shlibdeps.
#
#   tools/package/make_debs.sh BUILD_DIR OUT_DIR     (prints the paths of the .debs made)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)

upstream=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
version=$(sed -n '1s/^kelvadra (\([^)]*\)).*/\1/p' "$here/changelog")
[ "${version%-*}" = "$upstream" ] ||
  { echo "make_debs: the changelog's top entry is $version, the project is $upstream" >&2; exit 1; }
arch=$(dpkg --print-architecture)
maintainer="Kelvadra developers <kelvadra@users.noreply.github.com>"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/all/usr" --strip >/dev/null
# install --strip leaves the compiler's notes; a package has no use for them.
find "$work/all/usr/bin" -type f -exec strip --remove-section=.comment --remove-section=.note {} +

# claim PACKAGE PATH...: moves the installed paths (relative to the staging root) into PACKAGE.
claim() {
  local pkg=$1 p
  shift
  for p in "$@"; do
    [ -e "$work/all/$p" ] || { echo "make_debs: $p was not installed" >&2; exit 1; }
    mkdir -p "$work/$pkg/$(dirname "$p")"
    mv "$work/all/$p" "$work/$pkg/$p"
  done
}
claim kelvadra-ocr usr/bin/kelvadra-ocr usr/share/kelvadra \
  usr/share/man/man1/kelvadra-ocr.1
if [ -e "$work/all/usr/bin/kelvadra-train" ]; then
  claim kelvadra-ocr usr/bin/kelvadra-train usr/share/man/man1/kelvadra-train.1
else
  rm -f "$work/all/usr/share/man/man1/kelvadra-train.1"
fi
claim kelvadra usr/bin/kelvadra usr/share/man/man1/kelvadra.1
# The README is the newcomer's guide to both; it goes with the program the guide starts from.
claim kelvadra usr/share/doc/kelvadra/README.md
left=$(cd "$work/all" && find . -type f -o -type l)
[ -z "$left" ] || { echo "make_debs: installed files no package claims:" $left >&2; exit 1; }

# dpkg-shlibdeps reads the source package's debian/control from the directory it runs in.
mkdir -p "$work/src/debian"
printf 'Source: kelvadra\n\nPackage: kelvadra-ocr\nArchitecture: any\n\nPackage: kelvadra\nArchitecture: any\n' \
  >"$work/src/debian/control"
shlibs() {  # shlibs PACKAGE: the Depends its ELF files need
  local pkg=$1 bins
  bins=$(find "$work/$pkg/usr/bin" -type f)
  # shellcheck disable=SC2086
  (cd "$work/src" && dpkg-shlibdeps -O -e $bins 2>/dev/null) | sed -n 's/^shlibs:Depends=//p'
}

# package NAME "DEPENDS" "RECOMMENDS" "SUGGESTS" SUMMARY < extended description (one
# paragraph a line; wrapped here at 79 columns)
package() {
  local pkg=$1 depends=$2 recommends=$3 suggests=$4 summary=$5 root=$work/$1
  local doc=$root/usr/share/doc/$pkg
  mkdir -p "$doc"
  install -m 0644 "$here/copyright" "$doc/copyright"
  gzip -9n <"$here/changelog" >"$doc/changelog.Debian.gz"
  # The packages are not uploaded to Debian, so the first changelog entry closes no
  # intent-to-package bug; lintian warns of that unless told.
  mkdir -p "$root/usr/share/lintian/overrides"
  printf '%s: initial-upload-closes-no-bugs\n' "$pkg" >"$root/usr/share/lintian/overrides/$pkg"
  # rus.words is in code page 866 on purpose: the recognition's text is, and --trees auto
  # looks its words up by binary search over the file's bytes.
  if [ -e "$root/usr/share/kelvadra/rus.words" ]; then
    printf '%s: national-encoding [usr/share/kelvadra/rus.words]\n' "$pkg" \
      >>"$root/usr/share/lintian/overrides/$pkg"
  fi
  find "$root/usr/share/man" -type f -name '*.1' -exec gzip -9n {} + 2>/dev/null || true
  find "$root" -type d -exec chmod 0755 {} +
  find "$root" -type f -exec chmod 0644 {} +
  chmod 0755 "$root"/usr/bin/*
  mkdir -p "$root/DEBIAN"
  {
    echo "Package: $pkg"
    echo "Source: kelvadra"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
    echo "Depends: $depends"
    [ -z "$recommends" ] || echo "Recommends: $recommends"
    [ -z "$suggests" ] || echo "Suggests: $suggests"
    echo "Section: graphics"
    echo "Priority: optional"
    echo "Description: $summary"
    local first=1 para
    while IFS= read -r para; do
      [ "$first" = 1 ] || echo " ."
      first=0
      echo "$para" | fold -s -w 78 | sed 's/ *$//; s/^/ /'
    done
  } >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f -exec md5sum {} + | sort -k2) >"$root/DEBIAN/md5sums"
  chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  local deb=$out/${pkg}_${version}_${arch}.deb
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "$deb"
}

trainer_suggests=""
if [ -e "$work/kelvadra-ocr/usr/bin/kelvadra-train" ]; then
  # The trainer's fonts and word lists: only those who grow trees of their own need them.
  trainer_suggests="fonts-dejavu-core, fonts-dejavu-extra, fonts-liberation, fonts-freefont-ttf,"
  trainer_suggests+=" fonts-paratype, fonts-urw-base35, wamerican, hunspell-ru"
fi
# Leptonica is opened only when a page needs it (JPEG, BMP, GIF, WebP...), so it is no hard
# dependency of the batch command.
# kelvadra-ocr opens libtiff only when a TIFF page comes (dlopen), so dpkg-shlibdeps does not
# see it.
ocr_depends=$(shlibs kelvadra-ocr)
case "$ocr_depends" in *libtiff6*) ;; *) ocr_depends="$ocr_depends, libtiff6" ;; esac
package kelvadra-ocr "$ocr_depends" "liblept5" "$trainer_suggests" \
  "batch OCR of printed Russian and English pages" <<'EOF'
kelvadra-ocr recognises scanned pages of printed Russian and English text from the command line and writes their text as UTF-8 or code page 866, a form feed between pages. It reads PNG, TIFF (every page), PBM/PGM/PPM/PAM and PCX pages, and with liblept5 JPEG, BMP, GIF and WebP, from files or standard input, several at once with -j; it writes plain text, hOCR, ALTO or TSV.
The package also holds the recognition trees that both commands read, and kelvadra-train, which grows such trees from fonts. It needs no window system and no sound.
EOF
package kelvadra "$(shlibs kelvadra), kelvadra-ocr (= $version)" "" "" \
  "interactive OCR of printed Russian and English pages" <<'EOF'
Kelvadra is an interactive program for recognising scanned pages of printed Russian and English text. It draws its own 640 x 350 screen with menus, a file dialog and a page viewer in a window on a small emulated PC, shows each line as it is read and writes the text of the page to a code page 866 file.
The recognition trees come from the kelvadra-ocr package, whose kelvadra-ocr command reads the same pages without a window.
EOF
