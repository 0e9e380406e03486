#!/usr/bin/env bash
# Compares what two builds make of the same pages: kelvadra-ocr's output in its two layouts
# (plain UTF-8, and the run's own code page 866 bytes), its exit status and messages, and the
# program's own run in a headless session (the page loaded through the file dialog, Start
# pressed): the text file it writes and its finished screen. A change that must not alter
# behaviour shows no difference.
#
#   tools/compare/same_output.sh BEFORE_BUILD AFTER_BUILD DIR...
#
# Each DIR holds pages NAME.pcx; the language is eng when the name starts or ends with eng,
# else rus. The trees are data/ of this checkout. KV_NO_PROGRAM=1 skips the program's runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 3 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
shift 2
trees=$root/data
work=$(mktemp -d)
[ -n "${KV_KEEP:-}" ] && echo "keeping $work" >&2 || trap 'rm -rf "$work"' EXIT

# A build made before the commands moved under commands/ has them under tools/.
ocr_of() {
  if [ -x "$1/commands/ocr/kelvadra-ocr" ]; then echo "$1/commands/ocr/kelvadra-ocr"
  else echo "$1/tools/ocr/kelvadra-ocr"; fi
}
program_of() { echo "$1/src/shell/kelvadra"; }
for b in "$before" "$after"; do
  [ -x "$(ocr_of "$b")" ] || { echo "no kelvadra-ocr in $b" >&2; exit 2; }
done

language_of() {
  case "$(basename "$1" .pcx)" in
    eng*|*eng) echo eng ;;
    *) echo rus ;;
  esac
}

# The program's run of one page: BUILD PAGE LANG OUTDIR.
program_run() {
  local build=$1 page=$2 lang=$3 out=$4
  mkdir -p "$out"
  cp "$page" "$out/PAGE.PCX"
  # " Language " > " Russian " (the first item) when the page is Russian; English is the
  # language at start.
  local language=
  [ "$lang" = rus ] && language=$'click 200 36\nwait 5\nclick 200 36\nwait 5\nclick 200 51\nwait 5'
  cat >"$out/script.txt" <<SCRIPT
wait 5
key Space
wait 5
click 60 36
wait 5
click 70 51
wait 5
click 259 120
wait 5
type D:\\PAGE.PCX
key Del
key Enter
wait 5
click 444 187
wait 10
$language
click 300 36
wait 5
click 300 36
SCRIPT
  (cd "$out" && "$(program_of "$build")" --headless script.txt --snapshot screen.png \
    >/dev/null 2>&1) || true
}

pages=0
differ=0
for dir in "$@"; do
  for page in "$dir"/*.pcx; do
    [ -f "$page" ] || continue
    pages=$((pages + 1))
    name=$(basename "$dir")-$(basename "$page" .pcx)
    lang=$(language_of "$page")
    for side in before after; do
      build=${!side}
      d=$work/$side/$name
      mkdir -p "$d"
      status=0
      "$(ocr_of "$build")" --trees "$trees" -l "$lang" "$page" >"$d/plain.txt" 2>"$d/plain.err" ||
        status=$?
      echo "$status" >"$d/plain.status"
      status=0
      "$(ocr_of "$build")" --trees "$trees" -l "$lang" --layout page --encoding cp866 "$page" \
        >"$d/page.txt" 2>"$d/page.err" || status=$?
      echo "$status" >"$d/page.status"
      if [ -z "${KV_NO_PROGRAM:-}" ] && [ -x "$(program_of "$build")" ]; then
        program_run "$build" "$page" "$lang" "$d/program"
        rm -f "$d/program/PAGE.PCX" "$d/program/script.txt"
      fi
    done
    if ! diff -r "$work/before/$name" "$work/after/$name" >/dev/null; then
      differ=$((differ + 1))
      echo "differs: $page"
      diff -rq "$work/before/$name" "$work/after/$name" | sed 's/^/  /' || true
    fi
  done
done
echo "$pages pages, $differ differ"
[ "$differ" -eq 0 ]
