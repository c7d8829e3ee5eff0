#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 60 s).
# usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# Findings are written to build-fuzz/findings/; keep each as a regression input in
# tests/fuzz/corpus/<target>/ once fixed.
set -euo pipefail
MABELUTA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$MABELUTA_ROOT/scripts/deps.sh"
mabeluta_install_packages

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(sim player pack)

build="$MABELUTA_ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$MABELUTA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMABELUTA_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/findings" "$build/fuzz-work"
# The runner writes player files into its working directory: keep them out of the tree.
cd "$build/fuzz-work"
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== fuzz_$t for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/fuzz_$t" "$corpus" "$MABELUTA_ROOT/tests/fuzz/corpus/$t" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$build/findings/$t-" -print_final_stats=1 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE|==[0-9]+==|SUMMARY|Done)' || true
  if ls "$build/findings/$t-"* >/dev/null 2>&1; then
    echo "fuzz_$t found a failing input: $(ls "$build/findings/$t-"*)" >&2
    exit 1
  fi
done
