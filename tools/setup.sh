#!/usr/bin/env bash
# Installs the Debian packages this project builds and tests with, only those missing.
# Runs as root (or through sudo when present); apt-get update runs only when an install is needed.
# Waits for another package manager that holds the lock (up to 10 minutes), saying so in one line.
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

# Another package manager may hold the locks for minutes (on a fresh machine, the daily upgrade
# often does): it is waited for, up to this long in all.
LOCK_WAIT=600
deadline=$((SECONDS + LOCK_WAIT))
waited=""

# The process that holds one of the package manager's locks, as "PID (NAME)"; nothing when none
# does. Read from /proc/locks, so that looking takes no lock.
lock_holder() {
  local lock inode pid
  for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock; do
    inode=$(stat -c %i "$lock" 2>/dev/null) || continue
    pid=$(awk -v inode="$inode" '$2 != "->" { n = split($6, id, ":"); if (id[n] == inode) { print $5; exit } }' \
      /proc/locks 2>/dev/null)
    if [ -n "$pid" ] && [ "$pid" -gt 0 ] 2>/dev/null; then
      echo "$pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone))"
      return
    fi
  done
}

# Waits while another package manager holds its locks, saying so once; false past the deadline.
wait_for_locks() {
  local holder
  while holder=$(lock_holder) && [ -n "$holder" ]; do
    if [ -z "$waited" ]; then
      echo "setup: another package manager, process $holder, holds the lock; waiting for it" \
        "(up to $((LOCK_WAIT / 60)) minutes)"
      waited=1
    fi
    if [ $SECONDS -ge $deadline ]; then
      echo "setup: the package manager's lock is still held by process $holder after $((LOCK_WAIT / 60)) minutes" >&2
      return 1
    fi
    sleep 2
  done
}

# apt-get with these arguments, after the locks are free. apt-get waits for the dpkg lock itself
# within the time left (not for the package lists' lock, which an update takes), and a failure
# while another package manager took a lock after the look is tried again.
apt_get() {
  while :; do
    wait_for_locks || return 1
    if $SUDO apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@"; then
      return 0
    fi
    if [ -z "$(lock_holder)" ] || [ $SECONDS -ge $deadline ]; then return 1; fi
  done
}

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt_get update -qq; then
  echo "setup: apt-get could not read the package lists" >&2
  exit 1
fi
if ! apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  echo "setup: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
