#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
MABELUTA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$MABELUTA_ROOT/scripts/deps.sh"
mabeluta_install_packages

build="$MABELUTA_ROOT/build"
mabeluta_build "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
