#!/usr/bin/env bash
# Installs the Debian packages Gloam needs. `setup.sh play` installs what configuring, building and
# playing the game need; `setup.sh test` (the default) adds what the tests, the benchmarks and the
# sanitizer build need. As root it runs apt-get; otherwise it prints the one command to run and fails
# if something is missing.
set -euo pipefail

# The compiler and build tools, the libraries the game links (every find_package and
# pkg_check_modules of the build), the Mesa OpenGL and EGL drivers and the default font.
play=(
  cmake ninja-build g++ pkg-config
  libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev zlib1g-dev libbullet-dev librecast-dev
  libsdl2-dev libopenal-dev libvorbis-dev libcurl4-openssl-dev libfreetype-dev libepoxy-dev libtinygltf-dev
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core
)
# GoogleTest, Google Benchmark, clang with its sanitizer runtime, cpp-httplib for the loopback
# server of the HTTP client's tests and benchmark, and Python for the content tools and their tests.
test=(
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libcpp-httplib-dev python3
)

mode=${1:-test}
case "$mode" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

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
