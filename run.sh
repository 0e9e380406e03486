#!/usr/bin/env bash
# Set-up, build, then the main job: recognise the bundled sample page and print its text.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts_common.sh
kv_setup
kv_build build
./build/tools/ocr/kelvadra-ocr --trees data samples/sample.pcx
