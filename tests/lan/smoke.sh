#!/usr/bin/env bash
# Two hosts on the test LAN; host 2 listens, host 1 sends a line over TCP and reads the echo.
set -euo pipefail
. "$(dirname "$0")/lan.sh"
lan_up 2
addr2=$(lan_addr 2)
lan_exec 2 python3 -c '
import socket,sys
s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind((sys.argv[1], 40123)); s.listen(1); s.settimeout(20)
c,_=s.accept(); c.settimeout(10); d=c.recv(100); c.sendall(b"echo:"+d); c.close()
' "$addr2" &
server=$!
reply=""
for _ in $(seq 1 50); do
  reply=$(lan_exec 1 python3 -c '
import socket,sys
s=socket.create_connection((sys.argv[1], 40123), timeout=2); s.sendall(b"hello"); print(s.recv(100).decode())
' "$addr2" 2>/dev/null) && break
  sleep 0.1
done
wait "$server"
[ "$reply" = "echo:hello" ] || { echo "lan smoke: got '$reply'"; exit 1; }
# The address exists only inside the LAN: this shell cannot reach it.
if ip -4 addr show | grep -q "$addr2"; then echo "lan smoke: address leaked"; exit 1; fi
echo "lan smoke: ok"
