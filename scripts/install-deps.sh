#!/usr/bin/env bash
# Installs everything Tavrin needs to build, run and test on Debian 12.
# Works as root or through sudo.
set -euo pipefail

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format git
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-websockets-dev qt6-qpa-plugins libgl-dev
  # X11's close requests, which Qt drops for a window a dialog blocks
  libxcb1-dev
  # FFmpeg libraries
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
  # network, keyring, speech
  libcurl4-openssl-dev ca-certificates libsecret-1-dev gnome-keyring dbus dbus-bin
  libespeak-ng-dev espeak-ng-data espeak-ng
  # tests and benchmarks; clang and its runtime libraries (libFuzzer, sanitizers) for the fuzz targets
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth ffmpeg sox time imagemagick
  # fonts bundled into the application as resources
  fonts-inter fonts-bebas-neue fonts-lato fonts-dejavu-core fontconfig
  # desktop integration: icon rendering, and the validators for the entry and metainfo
  librsvg2-bin desktop-file-utils appstream
)

$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
echo "install-deps: done"
