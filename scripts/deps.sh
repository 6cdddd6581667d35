#!/usr/bin/env bash
# Installs the Debian packages Capyra needs, and only those that are missing.
#   scripts/deps.sh run    what building and running the program needs
#   scripts/deps.sh test   that, plus what the tests and benchmarks need
set -euo pipefail

run_pkgs=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libxcb1-dev libx11-xcb-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev libxcb-render0-dev
  libxcb-keysyms1-dev libxcb-present-dev libxcb-screensaver0-dev
  libfreetype-dev libfontconfig-dev libagg-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev libdeflate-dev
  libcanberra-dev libasound2-dev libdbus-1-dev fonts-dejavu-core fonts-liberation2 fonts-open-sans fonts-wqy-microhei xdg-utils
  libwayland-dev wayland-protocols libxkbcommon-dev qt6-wayland
  dpkg-dev file
)
test_pkgs=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libpixman-1-dev libopencv-dev
  clang libclang-rt-14-dev
  xvfb xdotool trayer jwm xcompmgr xclip imagemagick x11-utils x11-xserver-utils
  xserver-xorg-core xserver-xorg-video-dummy
  sox scrot maim poppler-utils xfce4-clipman
  lintian desktop-file-utils appstream
  sway swaybg grim wtype wl-clipboard weston
)

wanted=("${run_pkgs[@]}")
if [ "${1:-run}" = "test" ]; then
  wanted+=("${test_pkgs[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
