#!/usr/bin/env bash
# Code that plays the first time (tests/browser/check_publish.py): pure-ASCII
# code read back as typed by html5lib and Chromium, --player-inline,
# --publish and its bad targets, and the pause for readers in Chromium.
exec bash "$(dirname "$0")/browser_check.sh" check_publish.py
