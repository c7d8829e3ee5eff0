#!/usr/bin/env bash
# Starts the game: installs the Debian packages it needs, builds it, and runs it through the
# build tree's launcher, which plays in ~/.local/share/mabeluta (or $XDG_DATA_HOME/mabeluta):
# the image pack is copied there and the player files stay there between runs.
set -euo pipefail
MABELUTA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$MABELUTA_ROOT/scripts/deps.sh"
mabeluta_install_packages

mabeluta_build "$MABELUTA_ROOT/build"
exec "$MABELUTA_ROOT/build/bin/mabeluta" "$@"
