#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the whole suite again built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzzer.
set -euo pipefail
MABELUTA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$MABELUTA_ROOT/scripts/deps.sh"
mabeluta_install_packages

jobs=$(nproc)

echo "== build"
mabeluta_build "$MABELUTA_ROOT/build"
echo "== tests"
ctest --test-dir "$MABELUTA_ROOT/build" --output-on-failure -j"$jobs"

echo "== sanitizer build"
mabeluta_build "$MABELUTA_ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DMABELUTA_SANITIZE=ON
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions="$MABELUTA_ROOT/scripts/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$MABELUTA_ROOT/build-asan" --output-on-failure -j"$jobs" -LE no-sanitizer

echo "== fuzzers, a short run of each from the seed corpus"
bash "$MABELUTA_ROOT/scripts/fuzz.sh" "${MABELUTA_FUZZ_SECONDS:-45}"
