#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: asks apt only for what is missing, so a ready machine costs a dpkg query.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-webengine-dev qt6-websockets-dev
  libgl-dev libxkbcommon-dev
  libsqlite3-dev zlib1g-dev libjpeg-dev
  libx11-dev libxcb1-dev libxcb-shm0-dev libxcb-xinput-dev libxtst-dev
  libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth xdg-utils fonts-liberation fonts-dejavu-core openbox
  xdotool imagemagick
  chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
