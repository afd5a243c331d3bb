#!/usr/bin/env bash
# Runs every libFuzzer target for a given time each (default 600 seconds), building the fuzz preset
# first when needed. Seeds: the project's fixtures (build-fuzz/fuzz/*/seeds, fuzz/tagfile/seeds) and,
# read where they lie, the real-world exports in ../shared/realworld (DEVODI2_REALWORLD_DIR overrides).
# What the fuzzers find is kept in build-fuzz/corpus/<target>/ (new inputs), crash files in
# build-fuzz/corpus/<target>-crash-*; a summary of executions and coverage ends the run.
#
# Inputs are cut to FUZZ_MAX_LEN bytes (default 131072): the real-world exports run to megabytes,
# and small inputs are where the fuzzer moves fast. FUZZ_RUNS=N ends a target after N executions
# instead of (or before) its time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
realworld=${DEVODI2_REALWORLD_DIR:-$root/../shared/realworld}
build=$root/build-fuzz
work=$build/corpus

if [ ! -x "$build/bin/tagdatareader_fuzzer" ]; then
    (cd "$root" && cmake --preset fuzz && cmake --build --preset fuzz -j2) || exit 1
fi

# target  dictionary  seed folders...
targets=(
    "fuzz_csv_reader|$root/fuzz/labelservice/csv.dict|$build/fuzz/labelservice/seeds/csv|$realworld/csv"
    "fuzz_l5x_reader|$root/fuzz/labelservice/l5x.dict|$build/fuzz/labelservice/seeds/l5x|$realworld/l5x"
    "fuzz_l5k_reader|$root/fuzz/labelservice/l5k.dict|$build/fuzz/labelservice/seeds/l5k|$realworld/l5k"
    "fuzz_plcopen_reader|$root/fuzz/labelservice/plcopen.dict|$build/fuzz/labelservice/seeds/plcopen|$realworld/plcopen"
    "fuzz_tpy_reader|$root/fuzz/labelservice/tpy.dict|$build/fuzz/labelservice/seeds/tpy|$realworld/tpy"
    "tagdatareader_fuzzer||$root/fuzz/tagfile/seeds"
    "fuzz_project_file||$root/examples/line3"
    "fuzz_source_record||$root/fuzz/labelservice/record_seeds"
    "fuzz_message_catalog||$root/platform/langmgr/catalogs"
    "fuzz_table_json||$root/fuzz/apps/seeds"
    "fuzz_commit_journal||$root/fuzz/fileapi/journal_seeds"
)

failed=0
summary=()
for spec in "${targets[@]}"; do
    IFS='|' read -ra fields <<<"$spec"
    target=${fields[0]}
    dict=${fields[1]}
    if [ $# -gt 0 ] && [[ " $* " != *" $target "* ]]; then continue; fi
    mkdir -p "$work/$target"
    folders=()
    for folder in "${fields[@]:2}"; do
        if [ -d "$folder" ]; then folders+=("$folder"); else echo "fuzz.sh: $folder is absent; left out" >&2; fi
    done
    options=(-max_total_time="$seconds" -print_final_stats=1 -max_len="${FUZZ_MAX_LEN:-131072}" -rss_limit_mb=4096
             -artifact_prefix="$work/$target-")
    [ -n "$dict" ] && options+=(-dict="$dict")
    [ -n "${FUZZ_RUNS:-}" ] && options+=(-runs="$FUZZ_RUNS")
    log=$work/$target.log
    echo "fuzz.sh: $target for ${seconds}s (log: $log)"
    "$build/bin/$target" "${options[@]}" "$work/$target" "${folders[@]}" >"$log" 2>&1
    status=$?
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
    corpus=$(find "$work/$target" -type f | wc -l)
    line="$target: exit $status, ${execs:-?} executions, ${cov:-no coverage line}, corpus $corpus files"
    if [ $status -ne 0 ]; then
        failed=1
        line="$line, FINDING: $(ls "$work/$target"-* 2>/dev/null | tr '\n' ' ')"
    fi
    summary+=("$line")
done

printf '%s\n' "${summary[@]}"
exit $failed
