#!/usr/bin/env bash
# Sets up, builds and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: DISPLAY is not set, so the editor has no screen to open its window on." >&2
  echo "Start it under a virtual X server instead:" >&2
  echo "  xvfb-run -a -s '-screen 0 1024x768x24' ./tools/run.sh" >&2
  exit 1
fi
exec ./build/bin/velmar "$@"
