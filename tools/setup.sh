#!/usr/bin/env bash
# Installs the Debian packages this project builds and tests with, only those missing.
# Runs as root (or through sudo when present); apt-get update runs only when an install is needed.
# With --fuzz it installs only what tools/fuzz.sh needs on top (clang and libFuzzer).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  libsdl2-dev libegl-dev libgles-dev libgl1-mesa-dri
  libpng-dev libjpeg-dev libwebp-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei
  zlib1g-dev libminizip-dev libtinyxml2-dev rapidjson-dev uthash-dev
  libsqlite3-dev libcurl4-openssl-dev
  libopenal-dev libsndfile1-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth locales
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES=(clang libfuzzer-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "setup: missing packages (${missing[*]}) and not root; install them as root" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  echo "setup: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
