# Installs the Debian packages that building, testing and playing need; skips what is there.
# Sourced by the other scripts.
MABELUTA_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libxkbcommon-dev fonts-ipafont-gothic qt6-translations-l10n
  xvfb xauth xdotool x11-utils openbox weston qt6-wayland clang libclang-rt-14-dev imagemagick
  desktop-file-utils appstream dpkg-dev lintian adduser)

mabeluta_install_packages() {
  local missing=() p
  for p in "${MABELUTA_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds one build directory: mabeluta_build DIR [cmake options...]
mabeluta_build() {
  local dir=$1
  shift
  cmake -S "$MABELUTA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}
