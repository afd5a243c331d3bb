#!/usr/bin/env bash
# Installs a build tree into a temporary prefix and builds examples/host-minimal against the installed
# package twice, through find_package(DevOdi2) and through pkg-config, with no flag beyond what the
# package gives. Both programs run on a copy of examples/line3 and must list its three tag lists with
# their tags and write a tag data file that the installed tagctl reads.
#   install_consume_test.sh BUILD_DIR SOURCE_DIR CXX [CXXFLAGS]
# CXXFLAGS is for the sanitizer build only: a program linking ASan-built libraries needs ASan itself.
set -euo pipefail
build="$1"
source="$2"
cxx="$3"
flags="${4:-}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
    echo "install_consume_test: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install failed"; }
for header in devodi2/devodi2.h devodi2/hostmessage.h devodi2/platform/vxcore/vxcore.h \
    devodi2/platform/labelservice/labelservice.h devodi2/zozudez2.h devodi2/platform/gridctl/gridcontrol.h; do
    [ -f "$prefix/include/$header" ] || fail "$header is not installed"
done
pc="$(find "$prefix" -name devodi2.pc -print -quit)"
[ -n "$pc" ] || fail "devodi2.pc is not installed"
catalog="$(find "$prefix" -path '*/DEZOduzUdu/en.txt' -print -quit)"
[ -n "$catalog" ] || fail "the language catalogs are not installed"
[ -f "$(dirname "$(dirname "$catalog")")/libDEZOduzUdu.so" ] || fail "the catalogs do not lie beside libDEZOduzUdu.so"

cp -r "$source/examples/line3" "$work/line3"

# Runs one build of host-minimal and checks what it printed and wrote.
check() {
    local program="$1" name="$2"
    local out="$work/$name.out" tagdata="$work/$name.tagdata"
    "$program" "$work/line3/line3.vxproj" "$tagdata" >"$out" || { cat "$out" >&2; fail "$name: host-minimal failed"; }
    grep -qx "3 tag lists" "$out" || { cat "$out" >&2; fail "$name: expected 3 tag lists"; }
    if awk -F'\t' 'NF == 4 && $4 ~ /^0 tags$/ { found = 1 } END { exit !found }' "$out"; then
        cat "$out" >&2
        fail "$name: a list has no tags"
    fi
    ldd "$program" >"$work/$name.ldd"
    grep -q "libDevOdi2.so.* => $prefix/" "$work/$name.ldd" || { cat "$work/$name.ldd" >&2; fail "$name: libDevOdi2 not taken from the prefix"; }
    "$prefix/bin/tagctl" dump "$tagdata" >"$work/$name.dump" || fail "$name: the installed tagctl cannot read the tag data file"
    grep -q "^$tagdata: 3 tag lists" "$work/$name.dump" || { cat "$work/$name.dump" >&2; fail "$name: tag data file without the 3 lists"; }
    echo "$name: ok"
}

cmake -S "$source/examples/host-minimal" -B "$work/with-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "find_package(DevOdi2) failed"; }
cmake --build "$work/with-cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "cmake build failed"; }
check "$work/with-cmake/host-minimal" find_package

export PKG_CONFIG_PATH="$(dirname "$pc")"
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++20 $flags "$source/examples/host-minimal/main.cpp" -o "$work/host-pkgconfig" \
    $(pkg-config --cflags --libs devodi2) || fail "building with pkg-config failed"
check "$work/host-pkgconfig" pkg-config

# Every installed header compiles on its own with only what pkg-config gives: nothing below
# include/devodi2 may need that folder on the include path.
while IFS= read -r header; do
    relative="${header#"$prefix/include/"}"
    # shellcheck disable=SC2046,SC2086
    echo "#include <$relative>" | "$cxx" -std=c++20 -fsyntax-only $(pkg-config --cflags devodi2) -x c++ - \
        || fail "$relative does not compile with the package's include path alone"
done < <(find "$prefix/include" -name '*.h')
echo "headers: ok"
