#!/usr/bin/env bash
# Writes the pictures of the README into docs/screenshots/, all under a real X server (Xvfb), where
# fonts and their metrics are those users see:
#   - every dialog test named "Screenshot..." draws its dialog (in English and Korean where the
#     test asks for both);
#   - taghost runs on the demo project, with its tags updated, in English and in Korean.
# Builds what is missing first. BUILD_DIR chooses the build tree (default build/, the optimized
# preset "default"; build-asan/ works too).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build="${BUILD_DIR:-build}"
out="$PWD/docs/screenshots"
mkdir -p "$out"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset default -B "$build"
fi
cmake --build "$build" -j "$(nproc)"

runtime="$(mktemp -d)"
demo="${TMPDIR:-/tmp}/devodi2-demo"
trap 'rm -rf "$runtime" "$demo"' EXIT
chmod 700 "$runtime"

export XDG_RUNTIME_DIR="$runtime"
export DEVODI2_SOURCE_DIR="$PWD"
export DEVODI2_BIN_DIR="$PWD/$build/bin"
export DEVODI2_SCREENSHOT_DIR="$out"
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

xserver() {
    xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" env QT_QPA_PLATFORM=xcb "$@"
}

for test in "$build"/bin/*_test; do
    xserver "$test" --gtest_filter='*Screenshot*' --gtest_brief=1 >/dev/null
done

for lang in en ko; do
    rm -rf "$demo"
    cp -r tests/apps/taghost/demo "$demo"
    XDG_CONFIG_HOME="$runtime" DEZODUZUDU_LANG="$lang" xserver \
        "$build/bin/taghost" --update-all --screenshot "$out/taghost-$lang.png" "$demo/demo.vxproj"
done

echo "screenshots in $out:" >&2
ls -1 "$out" >&2
