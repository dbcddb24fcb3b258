#!/usr/bin/env bash
# settings-shots.sh <build> <out> [theme]: pictures of the kiosk settings page, the payment-terminal panel, its dialogs and the
# server pickers in Persian and English (brelo-settingshots, offscreen). Runs itself inside a
# loopback-only network namespace: the simulator it starts listens on 127.0.0.1 only, and no
# terminal is ever called.
SHOTS_NAME=settings-shots.sh exec "$(dirname "$0")/inprocess-shots.sh" settingshots "$@"
