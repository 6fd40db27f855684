#!/usr/bin/env bash
# Installs the Debian packages the game, the service and the tests need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev
  nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libsqlite3-dev
  libcpp-httplib-dev libboost1.81-dev libpqxx-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  libnotify-dev
  fonts-dejavu-core hspell sox xvfb xauth clang-format nodejs chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
