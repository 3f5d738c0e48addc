#!/usr/bin/env bash
# What the largest pictures cost the page: peak memory (PSS of Chromium's
# renderer processes) above the page without a picture, what is left after,
# the time until the page has the picture, and the longest gap between two
# animation frames while it decodes. A 16384 x 16384 PNG, baseline JPEG
# and BMP and an 8000 x 8000 JPEG, made once in build-web/bench-pictures
# (about 2 GB). Builds the site first (scripts/web_build.sh); other sites
# (e.g. the page of another checkout, for a before and after) are measured
# after it, alike.
#
#   bench/web_pictures.sh [OTHER_SITE_DIR ...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${zarvo_browser_packages[@]}" "${zarvo_test_tool_packages[@]}"
scripts/web_build.sh >/dev/null
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error)
mkdir -p build-web/bench-pictures
node bench/web_pictures.mjs build-web/bench-pictures build-web/site "$@"
