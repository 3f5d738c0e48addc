#!/usr/bin/env bash
# One benchmark from two builds, run in alternating rounds, and the smallest
# time of each row per build. Timings on a shared machine drift by ±15 % from
# one minute to the next; runs that alternate see the same drift, and the
# smallest of several is the least disturbed.
#
# usage: bench/compare_builds.sh BEFORE_BUILD AFTER_BUILD ROUNDS BENCHMARK [ARGS...]
#   BENCHMARK: zarvo_bench_fft, zarvo_bench_fft_128 or zarvo_bench_frame_plain
#   ARGS go to both runs (--benchmark_filter=..., --simd_target=...).
# e.g. a worktree of the commit before a change, built with the default preset:
#   git worktree add ../before HEAD~1 && (cd ../before && cmake --preset default &&
#     cmake --build build --target zarvo_bench_fft)
#   bench/compare_builds.sh ../before/build build 6 zarvo_bench_fft \
#     --benchmark_filter='^(fftw_patient|transform_2d|avx3|avx2|sse4)/'
# Prints, per row, the smallest time of each build (µs for the FFT
# benchmarks, product ms for the frame benchmark) and after / before.
set -euo pipefail
if [ $# -lt 4 ]; then
  sed -n '/^# usage/,/^# benchmarks/p' "$0" >&2
  exit 2
fi
before=$1 after=$2 rounds=$3 bench=$4
shift 4
for build in "$before" "$after"; do
  if [ ! -x "$build/bench/$bench" ]; then
    echo "compare_builds: no $build/bench/$bench (build it first)" >&2
    exit 1
  fi
done
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
# The closing table of one run as "row<TAB>time" lines: the FFT benchmarks'
# table starts at "transform" (name, time), the frame benchmark's at "what"
# (a name of several words, the layout, then plain, product, portable, ratio).
rows() {
  awk '/^transform +time/ { kind = "fft"; next }
       /^what +layout/ { kind = "frame"; next }
       kind == "fft" && NF >= 2 { print $1 "\t" $2 }
       kind == "frame" && NF >= 6 {
         name = $1; for (i = 2; i <= NF - 5; i++) name = name " " $i
         print name " " $(NF - 4) "\t" $(NF - 2) }'
}
for ((round = 1; round <= rounds; round++)); do
  "$before/bench/$bench" "$@" 2>/dev/null | rows >>"$runs/before"
  "$after/bench/$bench" "$@" 2>/dev/null | rows >>"$runs/after"
done
smallest() {
  sort -t $'\t' -k1,1 -k2,2g "$1" | awk -F '\t' '$1 != last { print $1 "\t" $2; last = $1 }'
}
join -t $'\t' <(smallest "$runs/before") <(smallest "$runs/after") |
  awk -F '\t' 'BEGIN { printf "%-40s %12s %12s %8s\n", "row", "before", "after", "ratio" }
               { printf "%-40s %12s %12s %8.3f\n", $1, $2, $3, ($2 > 0 ? $3 / $2 : 0) }'
