#!/usr/bin/env bash
# Writes the pictures of the README into docs/screenshots/:
#   - every dialog test named "Screenshot..." draws its dialog offscreen with the real fonts
#     (in English and Korean where the test asks for both);
#   - taghost runs on the demo project under Xvfb, with its tags updated.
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

for test in "$build"/bin/*_test; do
    QT_QPA_PLATFORM=offscreen "$test" --gtest_filter='*Screenshot*' --gtest_brief=1 >/dev/null
done

rm -rf "$demo"
cp -r tests/manager/foundation/demo "$demo"
xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" \
    env QT_QPA_PLATFORM=xcb "$build/bin/taghost" --update-all --screenshot "$out/taghost.png" "$demo/demo.vxproj"

echo "screenshots in $out:" >&2
ls -1 "$out" >&2
