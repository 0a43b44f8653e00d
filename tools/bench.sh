#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them (see README, Benchmarks):
#   tools/bench.sh [N] [F] [ROUNDS]    defaults: 10000 sprites, 300 frames, 3 rounds
# 1. The peer sprite programs (raw GLES2, SDL2, SFML) through their own run.sh, when the peers
#    folder is there ($VEXA_PEERS, default ../shared/peers beside the repository).
# 2. ROUNDS rounds of: the raw GLES2 peer, then bench_sprites (plain sprites in a layer, the same
#    with the quad batcher on as the game has it, then a batch node), all with N sprites for F
#    frames on the headless 800 × 480 surface; then the median frames per second of each and the
#    engine's ratios to the raw ceiling and to the batch node. Interleaving keeps the comparison
#    fair on a machine whose load changes during the run.
# 3. The game benchmark (bench_game): the game played headless on the generated bundle, a run of
#    $VEXA_GAME_FRAMES frames (default 3600) in each mode after the menu tour; its table of
#    per-frame engine time, draw calls, memory, start-up and the run's frame rate against
#    bench_raw_quads drawing the same quads. Fails when the play does not get through.
#    Then its fairness table (bench_game --fairness): levels 1 to 4 and the standard run played by
#    a player with a person's reactions over $VEXA_FAIR_SEEDS seeds (default 10); fails when the
#    levels are not won in 9 of 10 seeds or the standard run does not reach 1,000 m in half.
# 4. The memory soak (bench_soak): $VEXA_SOAK_FRAMES frames (default 20000) of a scene of moving
#    sprites through the headless view, on surfaceless EGL and on SDL's offscreen driver; each
#    fails when resident memory rises more than a few MB after its warm-up.
# 5. Every Google Benchmark program (bench_*), with any extra arguments passed to each.
# 6. The resource generator on one core into a scratch folder: its time and the bundle's size.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-10000} f=${2:-300} rounds=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
tools/setup.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXA_BENCH=ON >/dev/null
cmake --build "$BUILD"
export SDL_VIDEODRIVER=offscreen

peers=${VEXA_PEERS:-../shared/peers}
raw=""
if [ -x "$peers/run.sh" ]; then
  echo "== peers"
  "$peers/run.sh" "$n" "$f"
  raw=${TMPDIR:-/tmp}/vexa-peers/raw_bunnies
  [ -x "$raw" ] || raw=""
else
  echo "== peers: $peers/run.sh not found; the engine runs alone"
fi

echo "== sprites, $rounds rounds"
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((r = 1; r <= rounds; r++)); do
  if [ -n "$raw" ]; then "$raw" "$n" "$f" | tee -a "$results"; fi
  "$BUILD/bin/bench_sprites" "$n" "$f" | tee -a "$results"
done
awk '
  { fps[$1] = fps[$1] " " $5 }
  function median(list,    a, k, i, j, t) {
    k = split(list, a, " ")
    for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  END {
    for (name in fps) { m[name] = median(fps[name]); printf "median %-14s %7.1f fps\n", name, m[name] }
    if (m["raw-gles2"] > 0) {
      printf "ratio  vexa-batch / raw-gles2   %.2f\n", m["vexa-batch"] / m["raw-gles2"]
      printf "ratio  vexa-sprites / raw-gles2 %.2f\n", m["vexa-sprites"] / m["raw-gles2"]
    }
    if (m["vexa-batch"] > 0) {
      printf "ratio  vexa-sprites / vexa-batch %.2f\n", m["vexa-sprites"] / m["vexa-batch"]
      printf "ratio  vexa-kept / vexa-batch    %.2f\n", m["vexa-kept"] / m["vexa-batch"]
    }
  }' "$results"

status=0
echo "== game"
"$BUILD/bin/bench_game" --frames "${VEXA_GAME_FRAMES:-3600}" || status=1
echo "== fairness"
"$BUILD/bin/bench_game" --fairness --seeds "${VEXA_FAIR_SEEDS:-10}" || status=1

echo "== memory soak"
for backend in egl sdl; do
  VEXA_HEADLESS_GL=$backend "$BUILD/bin/bench_soak" "${VEXA_SOAK_FRAMES:-20000}" || status=1
done

for program in "$BUILD"/bin/bench_*; do
  case "$(basename "$program")" in bench_sprites | bench_soak | bench_game | bench_raw_quads) continue ;; esac
  echo "== $(basename "$program")"
  "$program" "$@"
done

echo "== resource generator"
bundle=$(mktemp -d)
trap 'rm -f "$results"; rm -rf "$bundle"' EXIT
if command -v taskset >/dev/null 2>&1; then one_core="taskset -c 0"; else one_core=""; fi
$one_core "$BUILD/bin/tamber_resources" --out "$bundle"
echo "bundle size on disk: $(du -sb "$bundle" | cut -f1) bytes in $(find "$bundle" -type f | wc -l) files"
exit $status
