#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test, only when something is
# missing. Safe to run again: a machine that has everything does no network work at all.
# Packages named as arguments are installed with them (the package script's own tools).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build git
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libwebkit2gtk-4.0-dev wx3.2-i18n
  libglib2.0-dev zlib1g-dev libminizip-dev liblzma-dev
  ffmpeg
  gstreamer1.0-libav gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-gl
  xvfb xauth x11-utils imagemagick xdotool openbox
  python3-gi python3-gi-cairo gir1.2-webkit2-4.0
  at-spi2-core gir1.2-atspi-2.0 dbus-daemon
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang clang-format libclang-rt-dev
  libpugixml-dev libssl-dev
  unzip zip python3 gettext
  fonts-noto-cjk
  libpoppler-glib-dev libgdk-pixbuf-2.0-dev qpdf poppler-utils
  chromium nginx-light
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Node.js with npm builds the movies; a machine that already has both (from any source) keeps them.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
