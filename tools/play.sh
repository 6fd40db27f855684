#!/usr/bin/env bash
# Sets everything up, builds, and starts the game in a window on its embedded service.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): the game needs a desktop session." >&2
  echo "Run it under a desktop, or headless: build/app/tivrel --headless --drive -" >&2
  exit 1
fi
exec build/app/tivrel "$@"
