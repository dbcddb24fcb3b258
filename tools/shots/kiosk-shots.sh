#!/usr/bin/env bash
# kiosk-shots.sh <build> <out> [theme]: pictures of the kiosk page (intro, groups and goods, a good
# flying to the basket, the admin menu and its answer to a wrong password) in Persian and English,
# with the sample café of brelo-sim (brelo-kioskshots, offscreen). Runs itself inside a loopback-only
# network namespace: the simulator it starts listens on 127.0.0.1 only.
SHOTS_NAME=kiosk-shots.sh exec "$(dirname "$0")/inprocess-shots.sh" kioskshots "$@"
