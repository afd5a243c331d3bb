#!/usr/bin/env bash
# The main job: installs what is missing, builds the optimized default (preset default, build/), and
# opens the reference host (taghost) on the example project. The example is copied once to
# build/example/ so that what you save there stays between runs and the repository stays clean.
# tagctl first shows the lists and updates the tags of changed ones. Without a display taghost runs
# under Xvfb, writes a screenshot to build/example/taghost.png and quits.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target tagctl taghost

work="build/example/line3"
if [ ! -f "$work/line3.vxproj" ]; then
    mkdir -p build/example
    cp -r examples/line3 build/example/
fi
project="$PWD/$work/line3.vxproj"

echo "== tag lists of $project"
build/bin/tagctl project-lists "$project"
echo "== updating the tags of changed lists"
build/bin/tagctl project-update "$project"
build/bin/tagctl project-lists "$project"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/taghost "$project"
fi

runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
echo "== no display: running taghost under Xvfb"
XDG_RUNTIME_DIR="$runtime" xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" \
    env QT_QPA_PLATFORM=xcb build/bin/taghost --update-all --screenshot "$PWD/build/example/taghost.png" "$project"
echo "screenshot: build/example/taghost.png"
