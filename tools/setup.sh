#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Gloam need. As root it runs
# apt-get; otherwise it prints the one command to run and fails if something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libglm-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev zlib1g-dev libbullet-dev librecast-dev
  libsdl2-dev libopenal-dev libvorbis-dev libcurl4-openssl-dev libcpp-httplib-dev
  libfreetype-dev libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libtinygltf-dev fonts-dejavu-core
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: missing packages; run:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
