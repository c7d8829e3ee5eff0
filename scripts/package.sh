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
# cpack quietly leaves out the linked libraries when dpkg-shlibdeps is missing.
depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n \
  fonts-ipafont-gothic libstdc++6; do
  [[ ", $depends" == *", $needed"[\ ,]* || ", $depends" == *", $needed" ]] ||
    { echo "The package does not depend on $needed: $depends" >&2; exit 1; }
done
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "Built $deb"
