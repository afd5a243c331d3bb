#!/usr/bin/env bash
# The test command (and CI, through .ci/run). Installs what is missing, then:
#   0. checks that every C++ source is in its clang-format form;
#   1. builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/;
#   2. builds what is installed of the optimized default (build/: libraries and programs) with
#      warnings as errors, so a broken optimized build cannot land, and builds a host against its
#      installed package (tests/install);
#   3. runs every test of build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
jobs="$(nproc)"

cmake --preset asan
cmake --build --preset asan -j "$jobs"

cmake --preset default
cmake --build --preset default -j "$jobs" --target devodi2_installed
bash tests/install/install_consume_test.sh build "$PWD" c++

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --preset asan -j "$jobs" --timeout 600
