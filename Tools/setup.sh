#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install missing Debian packages,
# configure and build into build/ (the game, the tests and the data root).
set -euo pipefail

LW_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
LW_BUILD="$LW_ROOT/build"

LW_PACKAGES=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  glslang-dev libspirv-cross-c-shared-dev
  libtinyxml2-dev libdevil-dev libutfcpp-dev zlib1g-dev libpng-dev libjpeg-dev
  libogg-dev libtheora-dev libvorbis-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  xvfb xauth imagemagick x11-utils xdotool
  clang libclang-rt-14-dev
)

lw_install_packages() {
  local missing=()
  for p in "${LW_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

lw_build() {
  cmake -S "$LW_ROOT" -B "$LW_BUILD" -G Ninja "$@"
  cmake --build "$LW_BUILD" --parallel "$(nproc)"
}

lw_install_packages
