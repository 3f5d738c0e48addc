#!/usr/bin/env bash
# Builds zarvo and runs every test: the pure-CPU tests, the tests of the real
# program and its window (on private Xvfb displays), then the CPU and
# program tests again under AddressSanitizer and UBSan, and the window
# tests under them too.
# Exits non-zero on any failure. Set ZARVO_WERROR=1 to turn warnings into errors.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${zarvo_build_packages[@]}" "${zarvo_test_packages[@]}"
# What only running the tests needs (the virtual display and screenshots,
# the picture tools, the package's checkers) installs, as root, while the
# first build compiles: the download and dpkg then overlap the compiler
# instead of coming before it. Anyone else learns at once what to install.
run_packages=("${zarvo_display_packages[@]}" "${zarvo_test_tool_packages[@]}"
  "${zarvo_package_packages[@]}")
later_log=$(mktemp)
asan_log=$(mktemp)
trap 'rm -f "$later_log" "$asan_log"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  ensure_packages "${run_packages[@]}" >"$later_log" 2>&1 &
  later=$!
else
  ensure_packages "${run_packages[@]}"
  later=
fi

werror=OFF
[ "${ZARVO_WERROR:-0}" = 1 ] && werror=ON
jobs=$(nproc)

cmake --preset default -DZARVO_WARNINGS_AS_ERRORS=$werror >/dev/null
cmake --build --preset default -j "$jobs"
if [ -n "$later" ] && ! wait "$later"; then
  cat "$later_log" >&2
  echo "test.sh: the packages the tests run could not be installed" >&2
  exit 1
fi
cat "$later_log"

# The window tests here take the default build's renderer as their oracle:
# the same bytes, without the sanitizers' cost.
cmake --preset asan -DZARVO_WARNINGS_AS_ERRORS=$werror -DZARVO_ORACLE_RENDER="$PWD/build/app/zarvo-render" >/dev/null
# The sanitizer build compiles beside the default suite, at the lowest
# priority: the suite's window tests spend much of their time waiting on
# the display, and the compiler takes what they leave of the cores, while
# the tests that time the program keep the cores they ask for.
nice -n 19 cmake --build --preset asan -j "$jobs" >"$asan_log" 2>&1 &
asan_build=$!
# The soak (label soak) takes minutes: tests/window/soak.sh runs it.
suite=0
ctest --test-dir build --output-on-failure -j "$jobs" -LE soak || suite=$?
if ! wait "$asan_build"; then
  cat "$asan_log" >&2
  echo "test.sh: the sanitizer build failed" >&2
  exit 1
fi
[ "$suite" -eq 0 ] || exit "$suite"
tail -n 1 "$asan_log"
# The package test (label package) packages the default build: once is enough.
# Leak checking is on, but for the window tests, which turn it off
# themselves: the GL driver and D-Bus keep allocations to the end by design.
# Any other report ends the program with a failure status, which the tests
# check. The window tests run beside the others, whose cores they would
# mostly leave idle on their own.
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE "soak|package"
