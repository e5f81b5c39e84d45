#!/usr/bin/env bash
# Transparent WebM exports shown by Chromium over a checkerboard page
# (tests/browser/check_alpha.py): the page shows through between the letters.
exec bash "$(dirname "$0")/browser_check.sh" check_alpha.py
