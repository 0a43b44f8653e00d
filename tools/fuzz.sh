#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build/fuzz, seeds each corpus, runs the targets and prints a table of what they did.
#
#   tools/fuzz.sh [seconds-per-target] [target ...]
#   tools/fuzz.sh --table [target ...]   the table of the last runs again, from their logs
#
# A target stops after the seconds (default 60) or FUZZ_RUNS executions (default 1000000),
# whichever comes first, or at its first fault. Readers of whole files and replies take inputs of
# up to 1 MB (the list's max_len), enough to nest past any stack. FUZZ_JOBS targets run at once (default 3: the
# machine is shared). An input running over 2 s is a time-out; memory is limited to 512 MB,
# for the process and for any one allocation. Faults land in build/fuzz/artifacts/<target>/;
# once minimised and mended, they belong in fuzz/regressions/<target>/.
# Seeds: each target's own (made at run time), fuzz/regressions/, and the files of the generated
# resource bundle (FUZZ_BUNDLE, default the build's bin/Resources) with the target's extensions.
set -euo pipefail
cd "$(dirname "$0")/.."

TABLE_ONLY=0
if [ "${1:-}" = "--table" ]; then TABLE_ONLY=1; shift; fi
if [ "$TABLE_ONLY" = 0 ]; then
  SECONDS_PER_TARGET=${1:-60}
  shift || true
fi
RUNS=${FUZZ_RUNS:-1000000}
JOBS=${FUZZ_JOBS:-3}
BUILD=${VEXA_FUZZ_BUILD:-build/fuzz}
BUNDLE=${FUZZ_BUNDLE:-$BUILD/bin/Resources}

print_table() {
  count() { find "$BUILD/artifacts/$1" -maxdepth 1 -name "$2-*" | wc -l; }
  printf '| %-16s | %12s | %8s | %8s | %7s | %9s | %3s |\n' target executions "exec/s" edges crashes "time-outs" OOM
  printf '|%s|%s|%s|%s|%s|%s|%s|\n' ------------------ -------------- ---------- ---------- --------- ----------- -----
  faults=0
  for t in $TARGETS; do
    log="$BUILD/logs/$t.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
    crashes=$(($(count "$t" crash) + $(count "$t" leak) + $(count "$t" deadly)))
    timeouts=$(count "$t" timeout)
    ooms=$(count "$t" oom)
    faults=$((faults + crashes + timeouts + ooms))
    printf '| %-16s | %12s | %8s | %8s | %7s | %9s | %3s |\n' "$t" "${execs:-?}" "${rate:-?}" "${edges:-?}" \
      "$crashes" "$timeouts" "$ooms"
  done
  [ "$faults" -eq 0 ]
}
ALL=$(sed -n 's/^VX_FUZZ_TARGET(\([a-z0-9_]*\),.*/\1/p' fuzz/FuzzTargets.def)
# The bundle's file extensions that seed a target, and its longest input, from its line in the list.
extensions() { sed -n "s/^VX_FUZZ_TARGET($1, *\"\([^\"]*\)\", *[0-9]*)\$/\1/p" fuzz/FuzzTargets.def; }
max_len() { sed -n "s/^VX_FUZZ_TARGET($1, *\"[^\"]*\", *\([0-9]*\))\$/\1/p" fuzz/FuzzTargets.def; }
TARGETS=${*:-$ALL}
if [ "$TABLE_ONLY" = 1 ]; then
  print_table
  exit
fi

tools/setup.sh --fuzz

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVEXA_FUZZ=ON -DVEXA_BENCH=OFF >/dev/null
mkdir -p "$BUILD/logs"
if ! cmake --build "$BUILD" -j "${FUZZ_BUILD_JOBS:-4}" --target tamber_bundle $(for t in $TARGETS; do echo "fuzz_$t"; done) \
  >"$BUILD/logs/build.log" 2>&1; then
  grep -A5 'error' "$BUILD/logs/build.log" | head -60 >&2
  echo "fuzz: the build failed; see $BUILD/logs/build.log" >&2
  exit 1
fi

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
# The targets write every input to a file, as the game finds its files: keep those in memory.
SCRATCH=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/vexa-fuzz.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
export TMPDIR=$SCRATCH
# A small quarantine keeps freed memory from counting against the 512 MB a target may hold.
# Shadow memory of large blocks is cleared in place rather than handed back to the system: the
# readers allocate big buffers per input, and every hand-back flushed the TLB of each CPU, which
# on a busy machine halved the executions per second.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:abort_on_error=0:quarantine_size_mb=64:clear_shadow_mmap_threshold=1073741824
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

for t in $TARGETS; do
  corpus="$BUILD/corpus/$t"
  mkdir -p "$corpus" "$BUILD/artifacts/$t" "$BUILD/logs"
  VX_FUZZ_WRITE_SEEDS="$corpus" "$BUILD/bin/fuzz_$t" >/dev/null 2>&1
  if [ -d "fuzz/regressions/$t" ]; then cp -n fuzz/regressions/"$t"/* "$corpus"/ 2>/dev/null || true; fi
  if [ -d "$BUNDLE" ]; then
    for ext in $(extensions "$t"); do
      find "$BUNDLE" -type f -size -1024k -iname "*.$ext" | while read -r f; do
        cp -n "$f" "$corpus/bundle-$(echo "$f" | md5sum | cut -c1-12).$ext" || true
      done
    done
  fi
done

run_target() {
  local t=$1 opts=() len
  [ -f "fuzz/dict/$t.dict" ] && opts=(-dict="fuzz/dict/$t.dict")
  len=$(max_len "$t")
  [ "${len:-0}" -gt 0 ] && opts+=(-max_len="$len")
  rm -f "$BUILD"/artifacts/"$t"/*
  "$BUILD/bin/fuzz_$t" "$BUILD/corpus/$t" "${opts[@]}" -max_total_time="$SECONDS_PER_TARGET" -runs="$RUNS" \
    -timeout=2 -rss_limit_mb=512 -malloc_limit_mb=512 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts/$t/" >"$BUILD/logs/$t.log" 2>&1 || true
}

running=0
for t in $TARGETS; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
print_table
