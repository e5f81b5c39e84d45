#!/usr/bin/env bash
# The code without APPLET against the tag (tests/browser/check_modern.py): read back
# by html5lib, the same pixels in Chromium for all twelve effects, scripts off,
# and a page editor's cleaner (DOMPurify, skipped without node and npm).
exec bash "$(dirname "$0")/browser_check.sh" check_modern.py
