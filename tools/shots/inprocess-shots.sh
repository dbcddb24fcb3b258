#!/usr/bin/env bash
# inprocess-shots.sh <program> <build> <out> [theme]: runs a picture program that brings its own
# simulator (tools/<program>/brelo-<program>, offscreen) inside a loopback-only network namespace, so
# that the simulator it starts listens on 127.0.0.1 only and nothing reaches a real network.
set -euo pipefail
program=${1:-}
usage="usage: ${SHOTS_NAME:-inprocess-shots.sh${program:+ $program}} <build folder> <output folder> [theme]"
shift || true
case "${1:-}" in
  -h|--help) echo "$usage"; exit 0 ;;
  ""|-*) echo "$usage" >&2; exit 2 ;;
esac
if [ -z "$program" ] || [ $# -lt 2 ] || [ ! -x "$1/tools/$program/brelo-$program" ]; then
  echo "$usage (the build folder holds tools/$program/brelo-$program)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
if [ "${4:-}" != "--inside" ]; then
  exec unshare -rn "$0" "$program" "$build" "$out" "${3:-1}" --inside
fi
ip link set lo up
# A sanitized build reports Qt's own allocations as leaks at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
QT_QPA_PLATFORM=offscreen "$build/tools/$program/brelo-$program" "$out" "$3" 2>/dev/null >/dev/null
ls "$out"/*.png | sed 's/^/shot: /'
