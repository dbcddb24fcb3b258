#!/usr/bin/env bash
# connection-shots.sh <build> <out>: pictures of the server-connection screen, the server finder (a
# server found by probe and one that names itself), the diagnostics dialog and the sign-in's dialogs
# (the admin password, a wrong password locking the sign-in out, the cash-desk confirmation, a desk
# list the server failed to give) in Persian and English, taken from the real brelo-kiosk under Xvfb
# against brelo-sim. Runs itself inside a loopback-only network namespace (the kiosk's discovery
# must not reach a real LAN).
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

# Shop files for the simulator: the sample café, one that locks the sign-in out after one wrong
# password for ten minutes, and one whose desk list does not read (a desk name that is a number).
data=$(mktemp -d)
cafe="$root/tools/sim/server/data/cafe.json"
sed -e 's/"loginAttemptsBeforeLockout": 5/"loginAttemptsBeforeLockout": 1/' \
    -e 's/"lockoutSeconds": 60/"lockoutSeconds": 600/' "$cafe" >"$data/lockout.json"
sed -e 's/"cashName": "Counter"/"cashName": 7/' "$cafe" >"$data/baddesks.json"
# Settings members of a kiosk that has signed in to the simulator before (so it is taken without the
# finder) and has not yet chosen its desk.
remembered=',"serverIp":"127.0.0.1","serverPort":"36366","successfulServers":{"127.0.0.1:36366":{"ip":"127.0.0.1","port":"36366","name":"Brelo Cafe"}}'

# shot <name> <language> <seconds> [simulator arguments] [settings members] [keys]
# "-" as simulator arguments runs no simulator; keys is a shell line of xdotool steps run first.
shot() {
  local name=$1 lang=$2 wait=$3 simargs=${4--} extra=${5:-} keys=${6:-true}
  local home
  home=$(mktemp -d)
  cp "$build/src/app/brelo-kiosk" "$home/"
  ln -s "$root/assets" "$home/assets"
  printf '{"languageCode":"%s"%s}' "$lang" "$extra" >"$home/localDB.dll"
  local sim=""
  if [ "$simargs" != "-" ]; then
    # shellcheck disable=SC2086 # the arguments are meant to split
    "$build/tools/sim/brelo-sim" --port 36366 $simargs >/dev/null 2>&1 &
    sim=$!
    sleep 0.5
  fi
  XDG_DATA_HOME="$home/data" xvfb-run -a -s "-screen 0 1280x800x24" sh -c \
    "'$home/brelo-kiosk' & k=\$!; $keys; sleep $wait; import -window root '$out/$name-$lang.png'; kill \$k" 2>/dev/null
  [ -n "$sim" ] && kill "$sim" 2>/dev/null
  rm -rf "$home"
  echo "shot: $out/$name-$lang.png"
}

type_password() { echo "sleep 7; xdotool type --delay 60 '$1'; xdotool key Return"; }

for lang in fa en; do
  shot connection-screen "$lang" 1.5
  shot finder "$lang" 6 ""
  # Off the probed ports, so only its own offer (with its name) finds it.
  shot finder-named "$lang" 7 "--port 36390 --address 0.0.0.0 --discovery --server-name Brelo-Server-2"
  shot diagnostics "$lang" 16
  shot signin-password "$lang" 7 "" "$remembered"
  shot signin-lockout "$lang" 3 "--data $data/lockout.json" "$remembered" "$(type_password 9999)"
  shot signin-desk-confirm "$lang" 3 "" "$remembered" "$(type_password 1234)"
  shot signin-desks-failed "$lang" 8 "--data $data/baddesks.json" "$remembered"
done
rm -rf "$data"
