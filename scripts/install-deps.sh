#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n
  libgl-dev libx11-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libfreexl-dev libgsf-1-dev libzint-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  fonts-dejavu-core fonts-liberation2
  qt6-image-formats-plugins xdg-utils
  poppler-utils odt2txt
  xvfb xauth
  python3-xlrd
  python3-pyatspi at-spi2-core dbus-daemon
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
