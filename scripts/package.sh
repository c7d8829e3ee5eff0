#!/usr/bin/env bash
# Builds the Debian package of the game into build-deb/ (a release build installed under /usr,
# with Debian's hardening flags), checks it (packaging/check-deb.sh: its fields, files, maintainer
# scripts, and lintian with no error and no warning) and prints where it is.
# Install it with: sudo apt-get install ./build-deb/mabeluta_*.deb
set -euo pipefail
MABELUTA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$MABELUTA_ROOT/scripts/deps.sh"
mabeluta_install_packages

dir=$MABELUTA_ROOT/build-deb
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
mabeluta_build "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f -- "$dir"/mabeluta_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(echo "$dir"/mabeluta_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt"; }
bash "$MABELUTA_ROOT/packaging/check-deb.sh" "$deb" "$(cached MABELUTA_SHARED_DIR)" \
  "$(cached MABELUTA_SHARED_GROUP)"
echo "Built $deb"
