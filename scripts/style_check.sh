#!/usr/bin/env bash
# The tree's layout and the page's scripts, as CI checks them: every C++
# file of the tree as clang-format lays it out (.clang-format), and the
# page's scripts against ESLint's rules (web/tests/eslint.config.mjs).
# Prints what differs and exits non-zero; changes nothing. To lay the C++
# out: git ls-files '*.cpp' '*.hpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages clang-format
command -v node >/dev/null || ensure_packages nodejs
command -v npm >/dev/null || ensure_packages npm

git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format --dry-run --Werror
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error)
web/tests/node_modules/.bin/eslint --config web/tests/eslint.config.mjs web
echo "style: the C++ as clang-format lays it out, the page's scripts as ESLint wants them"
