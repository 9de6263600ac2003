#!/usr/bin/env bash
# Installs the Debian packages needed to build, test and run Vantirel here.
set -euo pipefail
packages=(
  build-essential cmake pkg-config procps clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libsqlite3-dev sqlite3 libgtest-dev
  xvfb xauth x11-utils imagemagick
  fonts-dejavu-core fonts-noto-color-emoji
  time
  python3 icnsutils
  firefox-esr
)
missing=()
for p in "${packages[@]}"; do
  [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
