#!/usr/bin/env bash
# print-shots.sh <build> <out> [theme]: what the printing makes, as pictures: the café's receipt with
# its goods table (PNG), the A4 invoice sample and the label sheet sample as PDF and their pages as PNG
# (pdftoppm), and the print preview dialog in Persian and English (brelo-printshots, offscreen).
# Nothing here talks to a network or a printer.
set -euo pipefail
usage="usage: print-shots.sh <build folder> <output folder> [theme]"
case "${1:-}" in
  -h|--help) echo "$usage"; exit 0 ;;
  ""|-*) echo "$usage" >&2; exit 2 ;;
esac
if [ $# -lt 2 ] || [ ! -x "$1/tools/printrender/brelo-print-render" ] || [ ! -x "$1/tools/printshots/brelo-printshots" ]; then
  echo "$usage (the build folder holds tools/printrender/brelo-print-render and tools/printshots/brelo-printshots)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
samples="$root/tools/printrender/samples"
render="$build/tools/printrender/brelo-print-render"
export QT_QPA_PLATFORM=offscreen
# A sanitized build reports Qt's own allocations as leaks at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
python3 - "$root/tools/sim/server/data/cafe.json" "$tmp/cafe-receipt.json" <<'PY'
import json, sys
cafe = json.load(open(sys.argv[1], encoding="utf-8"))
json.dump({"message": None, "data": cafe["printDesigns"][0]}, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY
"$render" --design "$tmp/cafe-receipt.json" --values "$samples/receipt-values.json" --png "$out/cafe-receipt.png" 2>/dev/null
"$render" --design "$samples/invoice-a4-fa.json" --values "$samples/receipt-values.json" --rows "$samples/invoice-rows.json" \
  --pdf "$out/invoice-a4.pdf" 2>/dev/null
"$render" --design "$samples/labels-fa.json" --values "$samples/receipt-values.json" --goods "$samples/goods.json" \
  --pdf "$out/labels.pdf" 2>/dev/null
pdftoppm -r 100 -png "$out/invoice-a4.pdf" "$out/invoice-a4"
pdftoppm -r 203 -png "$out/labels.pdf" "$out/labels"
"$build/tools/printshots/brelo-printshots" "$out" "${3:-1}" 2>/dev/null
ls "$out"/*.png "$out"/*.pdf | sed 's/^/shot: /'
