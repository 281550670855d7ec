#!/usr/bin/env bash
# Sets up, builds and runs every test (offscreen: no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)"
