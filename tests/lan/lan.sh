#!/usr/bin/env bash
# A small LAN for tests: network namespaces joined by a bridge that lives in a hub namespace of its
# own, with private addresses that exist only there. Source this file, then:
#   lan_up N [PREFIX]       make hosts 1..N at PREFIX.(10+i)/24 (PREFIX default 10.231.7)
#   lan_exec I CMD...       run CMD inside host I
#   lan_addr I              print host I's address
#   lan_ns I                print host I's namespace name
# Everything is torn down on every exit of the shell that sourced it (lan_down).
set -u
LAN_ID="brl$$"
LAN_PREFIX=10.231.7
LAN_HOSTS=0

lan_ns() { echo "${LAN_ID}h$1"; }
lan_addr() { echo "${LAN_PREFIX}.$((10 + $1))"; }
lan_exec() { local i=$1; shift; ip netns exec "$(lan_ns "$i")" "$@"; }

lan_down() {
  local i
  for ((i = 1; i <= LAN_HOSTS; i++)); do ip netns del "$(lan_ns "$i")" 2>/dev/null; done
  ip netns del "${LAN_ID}hub" 2>/dev/null
  LAN_HOSTS=0
  return 0
}

lan_up() {
  local n=$1 i ns
  LAN_PREFIX=${2:-10.231.7}
  trap lan_down EXIT
  trap 'lan_down; exit 130' INT TERM
  ip netns add "${LAN_ID}hub" || return 1
  ip -n "${LAN_ID}hub" link set lo up
  ip -n "${LAN_ID}hub" link add br0 type bridge
  ip -n "${LAN_ID}hub" link set br0 up
  for ((i = 1; i <= n; i++)); do
    ns=$(lan_ns "$i")
    ip netns add "$ns" || return 1
    LAN_HOSTS=$i
    ip -n "$ns" link set lo up
    # The veth pair is made inside the host, then its far end moves into the hub.
    ip -n "$ns" link add eth0 type veth peer name "p$i"
    ip -n "$ns" link set "p$i" netns "${LAN_ID}hub"
    ip -n "${LAN_ID}hub" link set "p$i" master br0
    ip -n "${LAN_ID}hub" link set "p$i" up
    ip -n "$ns" addr add "$(lan_addr "$i")/24" brd + dev eth0
    ip -n "$ns" link set eth0 up
  done
}
