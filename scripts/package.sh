#!/usr/bin/env bash
# Builds the Debian package of the game into build-deb/ (a release build installed under /usr)
# and prints where it is. Install it with: sudo apt-get install ./build-deb/mabeluta_*.deb
set -euo pipefail
MABELUTA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$MABELUTA_ROOT/scripts/deps.sh"
mabeluta_install_packages

dir=$MABELUTA_ROOT/build-deb
mabeluta_build "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
rm -f -- "$dir"/mabeluta_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(echo "$dir"/mabeluta_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "Built $deb"
