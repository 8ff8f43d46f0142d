#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build for a while on a scratch copy of its seeds
# (fuzz/corpus/<target>/, the tests' fixtures it reads, and the regression corpus of its kind).
# Fails on the first crash, leak, timeout or sanitizer finding, and prints the input that caused it.
# The mutations start from a fixed seed (FUZZ_SEED, 1 by default), so a run that passed here passes
# again on the same corpus; set FUZZ_SEED=0 for a fresh random start.
#   tools/fuzz_smoke.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
seconds=${2:-20}
hostile=tests/fixtures/hostile

# The seeds of each target besides fuzz/corpus/<target>/.
declare -A seeds=(
  [scene_fuzz]="tests/fixtures/content/scenes"
  [input_script_fuzz]="tests/fixtures/input"
  [ogg_fuzz]="tests/fixtures/sounds $hostile/sounds"
  [picture_fuzz]="$hostile/textures"
  [model_fuzz]="$hostile/models"
  [font_fuzz]="$hostile/fonts"
  [template_fuzz]="tests/fixtures/content/templates $hostile/templates"
)
# JSON readers share the scene dictionary.
declare -A dicts=([scene_fuzz]=1 [template_fuzz]=1 [build_list_fuzz]=1 [model_fuzz]=1)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp

targets=("$build"/fuzz/*_fuzz)
[ -x "${targets[0]}" ] || { echo "fuzz-smoke: no fuzz targets in $build/fuzz (a clang sanitizer build makes them)" >&2; exit 1; }
# One target: its scratch corpus, its run, and on failure the tail of its log and the input that broke it.
run_target() {
  local exe=$1 target corpus d
  target=$(basename "$exe")
  corpus=$scratch/$target
  mkdir -p "$corpus"
  local dirs=()
  for d in fuzz/corpus/$target ${seeds[$target]:-}; do
    [ -d "$d" ] && dirs+=("$d")
  done
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=1024
                 -artifact_prefix="$scratch/$target-" -print_final_stats=1 -seed="${FUZZ_SEED:-1}")
  [ -n "${dicts[$target]:-}" ] && options+=(-dict=fuzz/scene.dict)
  if ! "$exe" "${options[@]}" "$corpus" "${dirs[@]}" >"$scratch/$target.log" 2>&1; then
    tail -n 60 "$scratch/$target.log" >&2
    for artifact in "$scratch/$target-"*; do
      [ -f "$artifact" ] && { echo "fuzz-smoke: $target failed on $artifact:" >&2; base64 "$artifact" >&2; }
    done
    return 1
  fi
  echo "fuzz-smoke: $target for ${seconds}s: $(grep -E "stat::number_of_executed_units" "$scratch/$target.log" | tail -n 1)"
}

# Each target runs on one core, so as many run at once as there are cores (FUZZ_JOBS to change it):
# every target still gets its full time, and the whole run takes a fraction of running them in turn.
jobs=${FUZZ_JOBS:-$(nproc)}
failed=0
running=0
for exe in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$exe" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
