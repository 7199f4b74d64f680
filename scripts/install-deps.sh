#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n
  libgl-dev libx11-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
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

# firebird3.0-server is here for its server program, which the tests start
# by themselves on a private port. Its package scripts would start the
# system's service, and fail the whole installation where no service can
# start (containers, CI); Debian's policy-rc.d mechanism keeps them from
# starting it while we install. A policy the machine has already is left alone.
policy=/usr/sbin/policy-rc.d
if [[ " ${missing[*]} " == *" firebird3.0-server "* ]] && [ ! -e "$policy" ]; then
  $SUDO sh -c "printf '#!/bin/sh\nexit 101\n' > $policy && chmod 755 $policy"
  trap '$SUDO rm -f "$policy"' EXIT
fi

$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
