#!/usr/bin/env bash
# Installs what is missing, builds the game optimised and runs it. With no display it runs
# headless for 600 frames (past the loading screen, which takes about 400, to the cover) and
# saves the last one to build/release/screenshot.png; extra arguments are passed to the program
# (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  set -- --headless --frames 600 --screenshot "$BUILD/screenshot.png"
fi
status=0
"$BUILD/bin/tamber" "$@" || status=$?
for ((i = 1; i <= $#; i++)); do
  if [ "${!i}" = "--screenshot" ]; then
  j=$((i + 1)); [ $status -eq 0 ] && echo "screenshot: ${!j}"
  fi
done
exit $status
