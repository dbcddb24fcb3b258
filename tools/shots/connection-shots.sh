#!/usr/bin/env bash
# connection-shots.sh <build> <out>: pictures of the server-connection screen, the server finder and
# the diagnostics dialog in Persian and English, taken from the real brelo-kiosk under Xvfb. Runs
# itself inside a loopback-only network namespace (the kiosk's discovery must not reach a real LAN).
set -euo pipefail
usage="usage: connection-shots.sh <build folder> <output folder>"
case "${1:-}" in
  -h|--help) echo "$usage"; exit 0 ;;
  ""|-*) echo "$usage" >&2; exit 2 ;;
esac
if [ $# -lt 2 ] || { [ $# -gt 2 ] && [ "${3:-}" != "--inside" ]; } || [ ! -x "$1/src/app/brelo-kiosk" ]; then
  echo "$usage (the build folder holds src/app/brelo-kiosk)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${3:-}" != "--inside" ]; then
  exec unshare -rn "$0" "$build" "$out" --inside
fi
ip link set lo up
ip route add 255.255.255.255/32 dev lo src 127.0.0.1 2>/dev/null || true

# shot <name> <language> <seconds> [with-sim]
shot() {
  local name=$1 lang=$2 wait=$3 withsim=${4:-}
  local home
  home=$(mktemp -d)
  cp "$build/src/app/brelo-kiosk" "$home/"
  ln -s "$root/assets" "$home/assets"
  printf '{"languageCode":"%s"}' "$lang" >"$home/localDB.dll"
  local sim=""
  if [ -n "$withsim" ]; then
    "$build/tools/sim/brelo-sim" --port 36366 >/dev/null 2>&1 &
    sim=$!
    sleep 0.5
  fi
  XDG_DATA_HOME="$home/data" xvfb-run -a -s "-screen 0 1280x800x24" sh -c \
    "'$home/brelo-kiosk' & k=\$!; sleep $wait; import -window root '$out/$name-$lang.png'; kill \$k" 2>/dev/null
  [ -n "$sim" ] && kill "$sim" 2>/dev/null
  rm -rf "$home"
  echo "shot: $out/$name-$lang.png"
}

for lang in fa en; do
  shot connection-screen "$lang" 1.5
  shot finder "$lang" 6 with-sim
  shot diagnostics "$lang" 16
done
