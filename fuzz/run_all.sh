#!/bin/sh
# Builds the fuzz targets and runs all of them side by side for SECONDS (default 60) each,
# then prints executions and findings per target. Exits non-zero when any target found
# something; the reproducer is left in build-fuzz/findings/.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FROSTEL_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFROSTEL_FUZZ=ON -DFROSTEL_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j8

seeds() {  # the shipped data files that each target starts from, besides fuzz/corpus/
    case $1 in
        texts) echo "$root"/assets/data/texts_*.json ;;
        costume_names) echo "$root"/assets/data/costume_name_*.json ;;
        items) echo "$root"/assets/data/item_info_*.json ;;
        costume) echo "$root"/assets/data/costume.json ;;
        level) echo "$root"/assets/data/level*.json ;;
    esac
}

targets="texts costume_names items costume level player ranking settings"
mkdir -p "$build/findings"
for t in $targets; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    cp "$root/fuzz/corpus/$t/"* "$corpus/"
    for f in $(seeds $t); do [ -f "$f" ] && cp "$f" "$corpus/"; done
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$t-" "$corpus" >"$build/findings/$t.log" 2>&1 &
done
wait || true

status=0
for t in $targets; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/findings/$t.log")
    found=$(ls "$build/findings/$t-"* 2>/dev/null | wc -l)
    echo "fuzz_$t: ${runs:-?} executions, $found findings"
    [ "$found" -eq 0 ] && [ -n "$runs" ] || status=1
done
exit $status
