#!/usr/bin/env bash
# Discovery on the namespace LAN: found by broadcast, two servers in order, a server that ignores
# broadcasts found by the subnet scan, a saved address outside the LAN answered directly, a
# server on the client itself, and no server at all. The servers are brelo-sim. Each case prints its time in milliseconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
discover=$1
server=$2
. "$here/lan.sh"
lan_up 3
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

logs=$(mktemp -d)
pids=()
stop_servers() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}
cleanup() { stop_servers; lan_down; rm -rf "$logs"; }
trap cleanup EXIT

# start_server HOST NAME ARGS...: brelo-sim on all of the host's addresses; its output goes to
# $logs/NAME.
start_server() {
  local host=$1 name=$2; shift 2
  set -- --address 0.0.0.0 --no-token-check "$@"
  # Not through lan_exec: a plain command keeps $! the server itself (ip netns exec execs it).
  ip netns exec "$(lan_ns "$host")" "$server" "$@" > "$logs/$name" 2>&1 &
  pids+=($!)
  for _ in $(seq 400); do grep -q "^brelo-sim listening" "$logs/$name" && return 0; sleep 0.05; done
  echo "server $name did not start:"; cat "$logs/$name"; exit 1
}

fail() { echo "lan discovery: $*"; exit 1; }

# run_case NAME PORT SAVED MAX_MS EXPECTED_LINES...
run_case() {
  local name=$1 port=$2 saved=$3 max=$4; shift 4
  local out servers elapsed expected
  out=$(lan_exec 1 "$discover" "$port" "$saved")
  elapsed=$(sed -n 's/^elapsed_ms=//p' <<<"$out")
  servers=$(grep -v '^elapsed_ms=' <<<"$out" || true)
  expected=$(printf '%s\n' "$@")
  [ $# -eq 0 ] && expected=""
  [ "$servers" = "$expected" ] || fail "$name: found [$servers], wanted [$expected]"
  [ "$elapsed" -le "$max" ] || fail "$name: took ${elapsed} ms, bound ${max} ms"
  echo "lan discovery: $name: ${elapsed} ms"
}

a2=$(lan_addr 2); a3=$(lan_addr 3)

start_server 2 one --port 36366 --discovery --server-name "Shop Two"
run_case "one server by broadcast" "" "" 3400 "$a2:36366 Shop Two"
grep -q 'discovery query answered' "$logs/one" || fail "the server never answered a query"
stop_servers

start_server 3 three --port 36367 --discovery --server-name "Shop Three"
start_server 2 two --port 36366 --discovery --server-name "Shop Two"
run_case "two servers in order" "" "" 4050 "$a2:36366 Shop Two" "$a3:36367 Shop Three"
stop_servers

start_server 3 silent --port 36367 --discovery --ignore-broadcasts
run_case "subnet scan" "" "" 12000 "$a3:36367 -"
grep -q 'discovery query ignored' "$logs/silent" || fail "the silent server saw no query"
! grep -q 'discovery query answered' "$logs/silent" || fail "the silent server answered"
stop_servers

# A public address on host 2, reachable from host 1 by an on-link route only.
ip -n "$(lan_ns 2)" addr add 198.51.100.7/24 dev eth0
ip -n "$(lan_ns 1)" route add 198.51.100.0/24 dev eth0
start_server 2 remote --port 36366 --discovery
run_case "saved address outside the LAN" "" "198.51.100.7" 1500 "198.51.100.7:36366 -"
! grep -q 'discovery query' "$logs/remote" || fail "a saved remote address still sent the broadcast"
stop_servers

start_server 1 self --port 36366 --discovery
run_case "server on this machine" "" "" 1500 "127.0.0.1:36366 -"
stop_servers

# Nothing answers: the candidate passes last 5 s, the broadcast and the scan of three ports
# about 1.25 s + 3 x 8 rounds of 300 ms.
run_case "no server" "" "" 12000
echo "lan discovery: ok"
