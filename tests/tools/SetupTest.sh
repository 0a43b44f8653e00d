#!/usr/bin/env bash
# tools/setup.sh, sourced: it waits only for a lock on the package manager's own files, found in
# /proc/locks by the file's device and inode number together (a file on another file system may
# have the same number); a wait for the locks that runs out says so alone, as apt-get never ran.
set -euo pipefail
source "$(dirname "$0")/../../tools/setup.sh"

dir=$(mktemp -d)
holder=""
trap '[ -z "$holder" ] || kill "$holder" "$(cat "$dir/held")" 2>/dev/null; rm -rf "$dir"' EXIT
passed=0
failed=0
check() {  # NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    printf 'FAILED: %s\n  expected: %s\n  got:      %s\n' "$1" "$2" "$3"
    failed=$((failed + 1))
  fi
}

lock=$dir/lock
: >"$lock"
read -r major minor < <(file_device "$lock")
inode=$(stat -c '%i' "$lock")
sleep 60 &
sleeper=$!

# Lines as the kernel writes them, of a lock the sleeper holds: device MAJOR:MINOR in hex.
rows=(
  "the file's own lock|$sleeper (sleep)|1: POSIX  ADVISORY  WRITE $sleeper $(printf '%02x:%02x' "$major" "$minor"):$inode 0 EOF"
  "a lock on another file system's file of the same inode number (a tmpfs)||1: POSIX  ADVISORY  WRITE $sleeper $(printf '%02x:%02x' "$major" $((minor + 1))):$inode 0 EOF"
  "a lock on a file of another major device, the same inode number||1: FLOCK  ADVISORY  WRITE $sleeper $(printf '%02x:%02x' $((major + 1)) "$minor"):$inode 0 EOF"
  "a lock on another file of the same file system||1: POSIX  ADVISORY  WRITE $sleeper $(printf '%02x:%02x' "$major" "$minor"):$((inode + 1)) 0 EOF"
  "a process waiting for the file's lock||1: -> POSIX  ADVISORY  WRITE $sleeper $(printf '%02x:%02x' "$major" "$minor"):$inode 0 EOF"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name expected line <<<"$row"
  printf '%s\n' "$line" >"$dir/locks"
  check "$name" "$expected" "$(lock_holder "$dir/locks" "$dir/none" "$lock")"
done
kill "$sleeper"

# A lock taken for real, as /proc/locks shows it: flock(1) holds it while its command, which writes
# its own process id once it runs, sleeps.
flock "$lock" sh -c 'echo $$; exec sleep 60' >"$dir/held" &
holder=$!
for _ in $(seq 400); do [ -s "$dir/held" ] && break; sleep 0.05; done
check "a lock held for real" "$holder (flock)" "$(lock_holder /proc/locks "$lock")"

# The update, its locks held past the wait, then free: apt-get (a stand-in) runs only then.
apt-get() { echo "apt-get ran"; return 1; }
SUDO=""
LOCK_WAIT=0
: >"$dir/free"
for free in no yes; do
  if [ $free = yes ]; then PM_LOCKS=("$dir/none" "$dir/free"); else PM_LOCKS=("$dir/none" "$lock"); fi
  status=0
  said=$(install_packages some-package 2>&1) || status=$?
  if [ $free = yes ]; then
    expected="setup: installing some-package
apt-get ran
setup: apt-get could not read the package lists"
  else
    expected="setup: installing some-package
setup: another package manager, process $holder (flock), holds the lock; waiting for it (up to 0 minutes)
setup: the package manager's lock is still held by process $holder (flock) after 0 minutes"
  fi
  check "the update, its locks free: $free" "$expected" "$said"
  check "the update's status, its locks free: $free" 1 "$status"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
