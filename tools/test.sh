#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and UndefinedBehavior-
# Sanitizer, and runs them all through ctest (headless GL, null audio). VEXA_HEADLESS_GL=sdl
# runs them on SDL's offscreen driver instead of surfaceless EGL.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
BUILD=${VEXA_TEST_BUILD:-build/asan}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON -DVEXA_TESTS=ON -DVEXA_BENCH=ON \
  -DVEXA_TEST_HEADLESS_GL="${VEXA_HEADLESS_GL:-egl}" >/dev/null
cmake --build "$BUILD"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
