#!/usr/bin/env bash
# The published folder for today's web (tests/browser/check_page.py): an HTML5
# page html5lib reads cleanly, lang and dir, og:image and its poster, the
# poster spanning the text, reduced motion, a phone window, and --at stills.
exec bash "$(dirname "$0")/browser_check.sh" check_page.py
