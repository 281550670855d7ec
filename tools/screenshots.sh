#!/usr/bin/env bash
# Builds the program and writes the pictures the README and docs/ show
# (docs/main-window.png, docs/dialog-*.png), offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
QT_QPA_PLATFORM=offscreen build/bin/screenshots docs
