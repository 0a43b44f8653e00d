#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them (see README, Benchmarks):
#   tools/bench.sh [N] [F] [ROUNDS]    defaults: 10000 sprites, 300 frames, 3 rounds
# 1. The peer sprite programs are not part of this repository: three small sources (raw_bunnies.c,
#    sdl_bunnies.c, sfml_bunnies.cpp, with a README and a run.sh) handed out with the project's
#    shared material, in the folder $VEXA_PEERS (default ../shared/peers from the repository's
#    top, where a checkout in /work finds /work/shared/peers). The raw GLES2 and SDL2 ones are
#    compiled here into a scratch folder; SFML's too when its library and xvfb-run are installed.
#    Without the folder one line says so and the engine runs alone.
# 2. ROUNDS rounds of: the raw GLES2 peer, the SDL2 peer, then bench_sprites (plain sprites in a
#    layer, the same with the quad batcher on as the game has it, then a batch node, each in a
#    fresh process), all with N sprites for F frames on SDL's offscreen 800 × 480 surface; then
#    the median frames per second of each with its spread, and the batch node's ratio to raw
#    GLES2 and to SDL2, each on its own line. Interleaving keeps the comparison fair on a machine
#    whose load changes during the run.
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
peer_bin=$(mktemp -d)
results=$(mktemp)
trap 'rm -rf "$peer_bin" "$results"' EXIT
raw="" sdl=""
if [ -f "$peers/raw_bunnies.c" ] && [ -f "$peers/sdl_bunnies.c" ]; then
  echo "== peers from $peers"
  sdl_flags=$(pkg-config --cflags --libs sdl2)
  cc -O2 "$peers/raw_bunnies.c" -o "$peer_bin/raw_bunnies" $sdl_flags -lGLESv2 && raw=$peer_bin/raw_bunnies
  cc -O2 "$peers/sdl_bunnies.c" -o "$peer_bin/sdl_bunnies" $sdl_flags && sdl=$peer_bin/sdl_bunnies
  if [ -f "$peers/sfml_bunnies.cpp" ] && pkg-config --exists sfml-graphics && command -v xvfb-run >/dev/null &&
    c++ -O2 "$peers/sfml_bunnies.cpp" -o "$peer_bin/sfml_bunnies" $(pkg-config --cflags --libs sfml-graphics); then
    xvfb-run -a "$peer_bin/sfml_bunnies" "$n" "$f" 2>/dev/null || true
  else
    echo "(SFML peer skipped: it needs libsfml-dev and xvfb-run)"
  fi
else
  echo "== peers: no raw_bunnies.c and sdl_bunnies.c in $peers (set VEXA_PEERS to their folder); the engine runs alone"
fi

echo "== sprites, $rounds rounds"
for ((r = 1; r <= rounds; r++)); do
  if [ -n "$raw" ]; then "$raw" "$n" "$f" | tee -a "$results"; fi
  if [ -n "$sdl" ]; then "$sdl" "$n" "$f" | tee -a "$results"; fi
  "$BUILD/bin/bench_sprites" "$n" "$f" | tee -a "$results"
done
awk '
  { fps[$1] = fps[$1] " " $5 }
  function sorted(list, a,    k, i, j, t) {
    k = split(list, a, " ")
    for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return k
  }
  function median(list,    a, k) {
    k = sorted(list, a)
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  function spread(list,    a, k) {
    k = sorted(list, a)
    return sprintf("%.1f to %.1f", a[1], a[k])
  }
  function ratio(label, top, bottom) {
    if (m[top] > 0 && m[bottom] > 0) printf "ratio  %-28s %.2f\n", label, m[top] / m[bottom]
  }
  END {
    for (name in fps) { m[name] = median(fps[name]); printf "median %-14s %7.1f fps (%s)\n", name, m[name], spread(fps[name]) }
    ratio("vexa-batch / raw-gles2", "vexa-batch", "raw-gles2")
    ratio("vexa-batch / sdl2", "vexa-batch", "sdl2")
    ratio("vexa-sprites / vexa-batch", "vexa-sprites", "vexa-batch")
    ratio("vexa-kept / vexa-batch", "vexa-kept", "vexa-batch")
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
trap 'rm -rf "$peer_bin" "$results" "$bundle"' EXIT
if command -v taskset >/dev/null 2>&1; then one_core="taskset -c 0"; else one_core=""; fi
$one_core "$BUILD/bin/tamber_resources" --out "$bundle"
echo "bundle size on disk: $(du -sb "$bundle" | cut -f1) bytes in $(find "$bundle" -type f | wc -l) files"
exit $status
