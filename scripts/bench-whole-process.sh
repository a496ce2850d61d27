#!/usr/bin/env bash
# Whole-process timings on a ten-minute stereo 44.1 kHz WAV made from the demo loop:
# `slicewright slice FILE --json` and `slicewright info FILE` against `cat FILE > /dev/null`
# and, when installed, `aubioonset -i FILE`. The commands run in turn, A B C ..., RUNS times
# after one warm-up each (the page cache then holds the file), so that a drift of the
# machine's speed hits them alike; medians, peak memory and the ratios are printed.
#
# Usage: scripts/bench-whole-process.sh [path to slicewright]   (RUNS=7 by default)
set -euo pipefail
exe="${1:-build/release/src/cli/slicewright}"
runs="${RUNS:-7}"
[[ -x "$exe" ]] || { echo "No slicewright at $exe (build first, or name it)" >&2; exit 1; }
command -v sox >/dev/null || { echo "sox is needed to make the ten-minute file" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/ten-minutes.wav"
"$exe" demo "$work/loop.wav"
# The demo is four seconds long: 150 of them make ten minutes.
sox "$work/loop.wav" "$file" repeat 149

names=(slice info cat)
commands=("$exe slice $file --json" "$exe info $file" "cat $file")
if command -v aubioonset >/dev/null; then
    names+=(aubioonset)
    commands+=("aubioonset -i $file")
fi

# One run: wall milliseconds and peak resident kilobytes (0 without GNU time).
run_once() {
    local start end peak=0
    start=$(date +%s%N)
    if [[ -x /usr/bin/time ]]; then
        peak=$(/usr/bin/time -f %M -o "$work/peak" $1 >/dev/null 2>&1; cat "$work/peak")
    else
        $1 >/dev/null 2>&1
    fi
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) $peak"
}

for i in "${!commands[@]}"; do run_once "${commands[$i]}" >/dev/null; done
for ((r = 0; r < runs; r++)); do
    for i in "${!commands[@]}"; do
        read -r us kb < <(run_once "${commands[$i]}")
        echo "$us" >> "$work/wall-$i"
        echo "$kb" >> "$work/peak-$i"
    done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A wall
echo "Ten-minute stereo file, $(stat -c %s "$file") bytes, $runs runs each, $(nproc) processors"
printf '%-12s %12s %14s\n' command "median ms" "peak MiB"
for i in "${!commands[@]}"; do
    wall[${names[$i]}]=$(median "$work/wall-$i")
    printf '%-12s %12.1f %14.1f\n' "${names[$i]}" "$(awk -v u="${wall[${names[$i]}]}" 'BEGIN { print u / 1000 }')" \
        "$(awk -v k="$(median "$work/peak-$i")" 'BEGIN { print k / 1024 }')"
done
ratio() { awk -v a="${wall[$1]}" -v b="${wall[$2]}" 'BEGIN { printf "%-24s %8.2f\n", ARGV[1], a / b }' "$1 / $2"; }
ratio slice cat
ratio info cat
if [[ -n "${wall[aubioonset]:-}" ]]; then
    ratio aubioonset slice
fi
