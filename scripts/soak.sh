#!/usr/bin/env bash
# The soak: SOAK_MINUTES (default 60) of headless autoplay, drawing every frame, with
# misses, continues and retries, in a Release build and in the AddressSanitizer and
# UndefinedBehaviorSanitizer build side by side. It passes when both programs end by
# themselves with 0, the sanitizers said nothing, the three save files the game wrote
# parse, and the Release run's resident memory grew by less than SOAK_RSS_LIMIT_MB
# (default 5) after its first minute. Not run by CI.
#
#   scripts/soak.sh                     # an hour
#   SOAK_MINUTES=10 scripts/soak.sh     # ten minutes
#
# SOAK_BUILD and SOAK_ASAN_BUILD name the two build folders (made when missing: build-soak
# and build-soak-asan); SOAK_DIR keeps the runs' files (else a temporary folder).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${SOAK_MINUTES:-60}
limit_mb=${SOAK_RSS_LIMIT_MB:-5}
release=${SOAK_BUILD:-$root/build-soak}
asan=${SOAK_ASAN_BUILD:-$root/build-soak-asan}
jobs=${JOBS:-$(nproc)}
seconds=$(python3 -c "print(int(float('$minutes') * 60))")

build() {  # folder, cmake options...
    local dir=$1
    shift
    if [ ! -x "$dir/frostel" ]; then
        cmake -S "$root" -B "$dir" -DFROSTEL_TESTS=OFF "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$jobs" --target frostel >/dev/null
}
bash "$root/scripts/setup"
echo "soak: building $release and $asan"
build "$release" -DCMAKE_BUILD_TYPE=Release
build "$asan" -DCMAKE_BUILD_TYPE=Debug -DFROSTEL_SANITIZE=ON

work=${SOAK_DIR:-$(mktemp -d /tmp/frostel-soak-XXXXXX)}
mkdir -p "$work"

# The sound switch goes off and on once through the pause overlay, so the settings file is
# the game's own too; then the autoplay plays until --quit-after ends the program.
cat >"$work/soak.script" <<'EOF'
wait 5
press PauseButton
wait 0.5
press SoundButton
wait 0.2
press SoundButton
wait 0.2
press ResumeButton
autoplay on 0.25 0.02
wait 30000000
EOF

pids=()
for name in release asan; do
    dir=$work/$name
    rm -rf "$dir"
    mkdir -p "$dir/data"
    # A player with continue items for the whole run: each game over that may continue does.
    echo '{"santa_coin":0,"hasItems":[{"itemID":0,"count":1000000}],"tutorial":true}' >"$dir/data/player_data.json"
    build_dir=$release
    [ "$name" = asan ] && build_dir=$asan
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
        "$build_dir/frostel" --headless --draw-frames --scene game-quick --lang en --seed 20261224 \
        --assets "$build_dir/assets" --data-dir "$dir/data" --script "$work/soak.script" \
        --quit-after "$seconds" --frame-report "$dir/report.json" >"$dir/log.txt" 2>&1 &
    pids+=($!)
    echo "soak: $name is process $!"
done

# The Release run's resident memory, every ten seconds: seconds since its start and kB.
sample() {
    local pid=$1 out=$2 start
    start=$(date +%s)
    while kill -0 "$pid" 2>/dev/null; do
        awk -v t=$(($(date +%s) - start)) '/^VmRSS:/ { print t, $2 }' "/proc/$pid/status" 2>/dev/null >>"$out" || true
        sleep 10
    done
}
sample "${pids[0]}" "$work/release/rss.txt" &
sampler=$!
echo "soak: $minutes minutes from $(date +%T); files in $work"

failed=0
codes=()
for pid in "${pids[@]}"; do
    code=0
    wait "$pid" || code=$?
    codes+=("$code")
done
wait "$sampler" 2>/dev/null || true

for i in 0 1; do
    name=$([ "$i" = 0 ] && echo release || echo asan)
    dir=$work/$name
    echo "--- $name: exit code ${codes[$i]}"
    [ "${codes[$i]}" = 0 ] || failed=1
    if grep -Eq "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior)Sanitizer" "$dir/log.txt"; then
        echo "sanitizer errors:"
        grep -E -A20 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$dir/log.txt" | head -40
        failed=1
    else
        echo "no sanitizer errors"
    fi
    for file in player_data.json rankData_dev.json config.json; do
        if python3 -c "import json, sys; json.load(open(sys.argv[1]))" "$dir/data/$file" 2>/dev/null; then
            echo "$file parses"
        else
            echo "$file is missing or does not parse"
            failed=1
        fi
    done
    if [ -f "$dir/report.json" ]; then
        python3 - "$dir/report.json" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))
a = r.get("autoplay", {})
f = r["all"]["wallMs"] or {}
print(f"{r['frames'] + r['framesLeftOut']} frames, {r['gameSeconds']:.0f} game seconds; autoplay: {a.get('answers')} answers, "
      f"{a.get('misses')} misses, {a.get('continues')} continues, {a.get('retries')} retries, "
      f"highest level {a.get('highestLevel')}, longest combo {a.get('longestCombo')}")
print(f"frame median {f.get('median', 0):.2f} ms, p99 {f.get('p99', 0):.2f} ms, max {f.get('max', 0):.2f} ms; "
      f"peak RSS {r['memory']['peakRssKb'] / 1024:.1f} MB")
EOF
    else
        echo "no frame report"
        failed=1
    fi
done

# Growth after the first minute: from the first sample at or past 60 s to the last one, and
# the highest on the way.
python3 - "$work/release/rss.txt" "$limit_mb" <<'EOF' || failed=1
import sys
samples = [tuple(map(int, line.split())) for line in open(sys.argv[1]) if len(line.split()) == 2]
limit = float(sys.argv[2])
later = [kb for t, kb in samples if t >= 60]
if len(later) < 2:
    print("RSS: too few samples after the first minute to judge growth")
    sys.exit(0)
start, end, peak = later[0], later[-1], max(later)
print(f"RSS (release): {samples[0][1] / 1024:.1f} MB at {samples[0][0]} s, {start / 1024:.1f} MB at one minute, "
      f"{end / 1024:.1f} MB at the end ({samples[-1][0]} s), highest {peak / 1024:.1f} MB")
growth = (end - start) / 1024
print(f"growth after the first minute: {growth:+.2f} MB (highest {(peak - start) / 1024:+.2f} MB); limit {limit} MB")
sys.exit(0 if growth < limit else 1)
EOF

if [ "$failed" = 0 ]; then
    echo "soak: passed"
else
    echo "soak: FAILED (files in $work)"
fi
exit "$failed"
