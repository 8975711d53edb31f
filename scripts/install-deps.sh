#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with. Idempotent: when all
# packages are present it changes nothing and does not touch the package lists.
set -euo pipefail

packages=(
  # build
  cmake ninja-build ccache mold pkg-config clang-format g++-12
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the script interpreter benchmark compares against Lua 5.1
  liblua5.1-0-dev
  # platform libraries
  libsdl2-dev libepoxy-dev libimgui-dev libbullet-dev libopenal-dev libvorbis-dev libstb-dev
  libpugixml-dev libtomlplusplus-dev libcli11-dev libasio-dev libspdlog-dev libfmt-dev libglm-dev
  libssl-dev zlib1g-dev libsecret-1-dev libicu-dev
  # fonts embedded at build time
  fonts-dejavu-core fonts-dejavu-extra fonts-nanum
  # test-time tools and runtimes
  lua5.1 libgl1-mesa-dri libegl-mesa0 xvfb xauth mesa-utils dbus gnome-keyring libsecret-tools xdotool
  # the CP949 table is generated from glibc's iconv data at build time
  libc-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
