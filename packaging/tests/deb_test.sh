#!/usr/bin/env bash
# Builds the Debian package from this build, installed under /usr as scripts/package.sh does it,
# and checks it with packaging/check-deb.sh.
# Usage: deb_test.sh BUILD_DIR SHARED_DIR SHARED_GROUP
set -euo pipefail
build=$1 shared_dir=$2 shared_group=$3
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" -D CPACK_INSTALL_PREFIX=/usr \
  >"$work/cpack.log" 2>&1 || {
  cat -- "$work/cpack.log" >&2
  exit 1
}
bash "$(dirname "$0")/../check-deb.sh" "$work"/mabeluta_*.deb "$shared_dir" "$shared_group"
