#!/usr/bin/env bash
# Installs the Debian packages this project builds and tests with, only those missing.
# Runs as root (or through sudo when present); apt-get update runs only when an install is needed.
# Waits for another package manager that holds the lock (up to 10 minutes), saying so in one line.
# With --fuzz it installs only what tools/fuzz.sh needs on top (clang and libFuzzer).
# Sourced, it only defines its functions (its test runs them).

# The package manager's locks.
PM_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

# Another package manager may hold the locks for minutes (on a fresh machine, the daily upgrade
# often does): it is waited for, up to this long in all.
LOCK_WAIT=600

# A file's device as /proc/locks names it: "MAJOR MINOR" of its file system's own number, which the
# mount table gives. stat's may differ from it (btrfs gives each subvolume a number of its own).
file_device() {
  local mount
  mount=$(findmnt -n -o MAJ:MIN -T "$1" 2>/dev/null) || return 1
  echo "${mount/:/ }"
}

# The process that holds one of the files LOCK... as TABLE (/proc/locks) lists the locks, as
# "PID (NAME)"; nothing when none does. Read from the table, so that looking takes no lock. The
# table names a file by its file system's device (major:minor, in hex) and its inode number, which
# a file on another file system (a tmpfs) may share: both must match.
lock_holder() {
  local table=$1 lock major minor inode pid
  shift
  for lock in "$@"; do
    inode=$(stat -c '%i' "$lock" 2>/dev/null) || continue
    read -r major minor < <(file_device "$lock") || continue
    pid=$(awk -v major="$major" -v minor="$minor" -v inode="$inode" '
      function hex(s,   n, i) {
        s = tolower(s)
        for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
        return n
      }
      $2 != "->" && split($6, id, ":") == 3 && hex(id[1]) == major && hex(id[2]) == minor && id[3] == inode {
        print $5
        exit
      }' "$table" 2>/dev/null)
    if [ -n "$pid" ] && [ "$pid" -gt 0 ] 2>/dev/null; then
      echo "$pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone))"
      return
    fi
  done
}

# Waits while another package manager holds its locks, saying so once; false past the deadline,
# said in one more line.
wait_for_locks() {
  local holder
  while holder=$(lock_holder /proc/locks "${PM_LOCKS[@]}") && [ -n "$holder" ]; do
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

# apt-get with these arguments, after the locks are free: status 1 when it failed, 2 when the wait
# for the locks ran out (said already). apt-get waits for the dpkg lock itself within the time left
# (not for the package lists' lock, which an update takes), and a failure while another package
# manager took a lock after the look is tried again.
apt_get() {
  while :; do
    wait_for_locks || return 2
    if $SUDO apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@"; then
      return 0
    fi
    if [ -z "$(lock_holder /proc/locks "${PM_LOCKS[@]}")" ] || [ $SECONDS -ge $deadline ]; then return 1; fi
  done
}

# Updates the package lists, then installs PACKAGE...; a step that fails is one line (none more
# when its wait for the locks ran out, which said so) and status 1.
install_packages() {
  local status=0
  deadline=$((SECONDS + LOCK_WAIT))
  waited=""
  echo "setup: installing $*"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq || status=$?
  if [ $status -ne 0 ]; then
    [ $status -eq 2 ] || echo "setup: apt-get could not read the package lists" >&2
    return 1
  fi
  apt_get install -y -qq --no-install-recommends "$@" >/dev/null || status=$?
  if [ $status -ne 0 ]; then
    [ $status -eq 2 ] || echo "setup: apt-get could not install: $*" >&2
    return 1
  fi
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then return 0; fi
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

install_packages "${missing[@]}"
