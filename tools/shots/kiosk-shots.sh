#!/usr/bin/env bash
# kiosk-shots.sh <build> <out> [theme]: pictures of the kiosk page (intro, groups and goods, a good
# flying to the basket, the admin menu and its answer to a wrong password) in Persian and English,
# with the sample café of brelo-sim (brelo-kioskshots, offscreen). Runs itself inside a loopback-only
# network namespace: the simulator it starts listens on 127.0.0.1 only.
set -euo pipefail
usage="usage: kiosk-shots.sh <build folder> <output folder> [theme]"
case "${1:-}" in
  -h|--help) echo "$usage"; exit 0 ;;
  ""|-*) echo "$usage" >&2; exit 2 ;;
esac
if [ $# -lt 2 ] || [ ! -x "$1/tools/kioskshots/brelo-kioskshots" ]; then
  echo "$usage (the build folder holds tools/kioskshots/brelo-kioskshots)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
if [ "${4:-}" != "--inside" ]; then
  exec unshare -rn "$0" "$build" "$out" "${3:-1}" --inside
fi
ip link set lo up
# A sanitized build reports Qt's own allocations as leaks at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
QT_QPA_PLATFORM=offscreen "$build/tools/kioskshots/brelo-kioskshots" "$out" "$3" 2>/dev/null | grep '^shot: '
