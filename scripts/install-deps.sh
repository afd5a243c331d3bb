#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the reference host need (as root, or
# through sudo). Packages already present are left alone.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git file
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    qt6-base-dev qt6-translations-l10n libgl-dev libpugixml-dev nlohmann-json3-dev libxxhash-dev
    fonts-dejavu-core fonts-noto-cjk
    xvfb xauth imagemagick strace
    clang-14 libfuzzer-14-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
