# Shared set-up for run.sh, test.sh and the scripts of CI: install what a fresh Debian machine
# lacks, then build.
#
#   kv_setup                  installs the Debian packages of KV_PACKAGES (every group below)
#                             that are missing, with apt-get, as root or through sudo; a
#                             script names others for one call: KV_PACKAGES="..." kv_setup
#   KV_NO_INSTALL=1 kv_setup  installs nothing: on a machine whose packages its owner manages,
#                             lists what is missing and returns 1, which stops the scripts
#   kv_build DIR [cmake options...]

# The Debian packages, by who needs them.
# Compiler and build.
KV_PKGS_BUILD="build-essential cmake pkg-config"
# The image libraries of the program and of kelvadra-ocr (PNG, TIFF; zlib under both), and
# leptonica's header, which kelvadra-ocr builds against to open its library (liblept5, JPEG,
# BMP, GIF, WebP and PAM) when a page needs it.
KV_PKGS_IMAGES="libpng-dev zlib1g-dev libtiff-dev libleptonica-dev"
# The program's SDL2 window; xdpyinfo (x11-utils) tells run.sh whether a display is there.
KV_PKGS_WINDOW="libsdl2-dev x11-utils"
# The trainer: FreeType and the fonts it renders its training pages in (also read by the
# trainer's tests, the column layout tests and the benchmarks' page generator).
# fonts-cmu and wamerican: the pages of the test that trains from scanned pages.
KV_PKGS_TRAINER="libfreetype-dev fonts-dejavu-core fonts-cmu wamerican"
# The faces and word lists the shipped trees are trained from (tools/trees/build_trees.sh);
# not among the defaults: that script asks for them itself.
KV_PKGS_TREES="fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-freefont-ttf
  fonts-paratype fonts-urw-base35 wamerican hunspell-ru"
# The tests (GoogleTest), python3 for the pages that the memory-limit test and the fuzz
# seeds make, and xmllint (libxml2-utils) for the hOCR and ALTO test.
KV_PKGS_TESTS="libgtest-dev python3 libxml2-utils"
# The faces of the shelf of trees (tools/trees/build_shelf.sh); not among the defaults.
KV_PKGS_SHELF="fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-freefont-ttf
  fonts-paratype fonts-urw-base35 fonts-noto-core fonts-noto-mono fonts-roboto-unhinted
  fonts-crosextra-carlito fonts-crosextra-caladea fonts-linuxlibertine fonts-ebgaramond
  fonts-sil-gentium wamerican hunspell-ru"
# The pages that bench/accuracy/make_corpus_like.py sets to hold out beside the evaluation
# corpus: pango-view, the fortune files, the faces; not among the defaults.
KV_PKGS_CORPUS_LIKE="pango1.0-tools fortunes fortunes-ru imagemagick netpbm fonts-dejavu-core
  fonts-liberation fonts-freefont-ttf fonts-paratype fonts-noto-core fonts-sil-gentium
  fonts-crosextra-carlito"
# The benchmarks (google-benchmark).
KV_PKGS_BENCHMARKS="libbenchmark-dev"
# The window tests (tests/pc, tests/program): an X server of their own, pointer and keys.
KV_PKGS_WINDOW_TESTS="xvfb xdotool"
# Other programs' image writers and converters: the window tests' screenshots (ImageMagick's
# import and convert), the PCX interop test (netpbm's ppmtopcx), the pages of the column
# layout tests (convert, pngtopnm, ppmtopcx), the fuzz seeds, the
# benchmarks' pages and the interop figures (ImageMagick, netpbm, libtiff's tools).
KV_PKGS_INTEROP="imagemagick netpbm libtiff-tools"
# The Debian packages and their check (tools/package/check_deb.sh): dpkg-shlibdeps and
# dpkg-buildflags (dpkg-dev), and lintian.
KV_PKGS_PACKAGING="dpkg-dev lintian"
# The OCRmyPDF plugin's end-to-end test (tests/commands/ocrmypdf_test.sh): Debian's OCRmyPDF,
# pip and setuptools to install the plugin from the checkout, img2pdf for the scanned PDF,
# pdftotext (poppler-utils) to read its text layer back.
KV_PKGS_OCRMYPDF="ocrmypdf python3-pip python3-setuptools img2pdf poppler-utils"
# clang and its runtimes (libFuzzer, the sanitizers): the fuzzers and CI's clang build. Not
# among the defaults; those scripts ask for it themselves.
KV_PKGS_CLANG="clang libclang-rt-dev"

KV_PACKAGES="$KV_PKGS_BUILD $KV_PKGS_IMAGES $KV_PKGS_WINDOW $KV_PKGS_TRAINER $KV_PKGS_TESTS
  $KV_PKGS_BENCHMARKS $KV_PKGS_WINDOW_TESTS $KV_PKGS_INTEROP $KV_PKGS_PACKAGING $KV_PKGS_OCRMYPDF"

kv_setup() {
  if ! command -v dpkg-query >/dev/null; then
    echo "kv_setup: not a Debian machine (no dpkg-query); the packages are not checked" >&2
    return 0
  fi
  local missing=()
  for p in $KV_PACKAGES; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] ||
      missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  if [ -n "${KV_NO_INSTALL:-}" ] && [ "$KV_NO_INSTALL" != 0 ]; then
    echo "kv_setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "kv_setup: KV_NO_INSTALL is set, so nothing is installed; install them" \
      "(apt-get install ${missing[*]}) or run without KV_NO_INSTALL" >&2
    return 1
  fi
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

kv_build() {  # kv_build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
