#!/usr/bin/env bash
# The live page's frame rate in headless Chromium at each screen size of the
# page's tests and in each of its views, with the frame's time by stage
# (web/tests/page_rates.mjs). Builds the site first (scripts/web_build.sh).
#
#   bench/web_page_rates.sh [SECONDS]      (default 5 a view)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${zarvo_browser_packages[@]}"
scripts/web_build.sh >/dev/null
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error)
node web/tests/page_rates.mjs build-web/site "$@"
