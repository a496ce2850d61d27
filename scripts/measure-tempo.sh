#!/bin/bash
# The share of the tempo tests' loops whose tempo each detector gets within 0.5 BPM: this
# program (slice --detect-tempo) beside aubio's tempo command, bpm (bpm-tools, given the
# same 60-200 BPM range) and soundstretch -bpm. The second share also counts double or half
# the tempo as right.
# Usage: scripts/measure-tempo.sh [BUILD_DIR]   (default build/release, configured with the
# benchmarks, which build tempo_loop_files)
set -euo pipefail
build=${1:-build/release}
slicewright=$build/src/cli/slicewright
[ -x "$slicewright" ] || slicewright=$build/src/app/slicewright
for tool in aubio bpm soundstretch sox; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/packages.txt)" >&2; exit 1; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/tempo_loop_files" "$dir"

# One line per file and detector: name, true tempo, detected tempo.
while IFS=$'\t' read -r name bpm _; do
    f=$dir/$name
    ours=$("$slicewright" slice "$f" --detect-tempo | sed -n '1s/^detected \([0-9.]*\) BPM.*/\1/p')
    aubio=$(aubio tempo "$f" 2>/dev/null | sed -n 's/^\([0-9.]*\) bpm.*/\1/p' | tail -n 1)
    bpmtools=$(sox "$f" -t raw -r 44100 -e float -c 1 - | bpm -m 60 -x 200)
    stretch=$(soundstretch "$f" -bpm 2>&1 | sed -n 's/.*Detected BPM rate \([0-9.]*\).*/\1/p')
    printf '%s\t%s\tslicewright\t%s\n' "$name" "$bpm" "${ours:-0}"
    printf '%s\t%s\taubio\t%s\n' "$name" "$bpm" "${aubio:-0}"
    printf '%s\t%s\tbpm\t%s\n' "$name" "$bpm" "${bpmtools:-0}"
    printf '%s\t%s\tsoundstretch\t%s\n' "$name" "$bpm" "${stretch:-0}"
done <"$dir/loops.tsv" >"$dir/results.tsv"

awk -F'\t' '
    function near(a, b) { return a - b <= 0.5 && b - a <= 0.5 }
    {
        n[$3]++
        if (near($4, $2)) exact[$3]++
        if (near($4, $2) || near($4, 2 * $2) || near($4, $2 / 2)) octave[$3]++
    }
    END {
        printf "%-14s %8s %16s %8s\n", "detector", "loops", "within 0.5 BPM", "x2 or /2 too"
        split("slicewright aubio bpm soundstretch", order, " ")
        for (i = 1; i <= 4; i++) {
            d = order[i]
            printf "%-14s %8d %15.1f%% %7.1f%%\n", d, n[d], 100 * exact[d] / n[d], 100 * octave[d] / n[d]
        }
    }' "$dir/results.tsv"
