#!/usr/bin/env bash
# settings-shots.sh <build> <out> [theme]: pictures of the payment-terminal panel, its dialogs and the
# server pickers in Persian and English (brelo-settingshots, offscreen). Runs itself inside a
# loopback-only network namespace: the simulator it starts listens on 127.0.0.1 only, and no
# terminal is ever called.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
if [ "${4:-}" != "--inside" ]; then
  exec unshare -rn "$0" "$build" "$out" "${3:-1}" --inside
fi
ip link set lo up
# A sanitized build reports Qt's own gesture allocations as leaks at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
QT_QPA_PLATFORM=offscreen "$build/tools/settingshots/brelo-settingshots" "$out" "$3" 2>/dev/null
ls "$out"/*.png | sed 's/^/shot: /'
