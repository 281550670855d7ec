#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and runs every one of
# them; each prints its table. Figures are noisy while other work runs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
targets=$(cd bench && ls bench_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build build-bench -j"$(nproc)" --target $targets
for t in $targets; do
  echo "== $t"
  QT_QPA_PLATFORM=offscreen "build-bench/bin/$t"
  echo
done
