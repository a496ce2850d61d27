#!/usr/bin/env bash
# Whole-process figures of the speed goals, on all processors and pinned to two
# (taskset -c 0,1), on a ten-minute stereo 44.1 kHz WAV made from the demo loop:
#   --help and info FILE          against /bin/true
#   slice FILE --json             against a warm cat FILE > /dev/null
#   the 24-bit import             (slice --convert of a 24-bit copy less slice of the 16-bit
#                                 file) against libsndfile's plain sf_readf_int of that copy
#   render's peak memory          against the input plus 1.1 times the output
#   export --bank kit.h2drumkit   against export --segments of the same region
#   aubioonset -i FILE            against slice, when installed
# and the single-thread onset detection of bench_finder (Google Benchmark), whose speed-up is
# against a build of the code before the change: give its bench_finder as BASELINE_FINDER.
# The commands of a figure run in turn, A B A B ..., after one warm-up round (the page cache
# then holds the files), so that a drift of the machine's speed hits them alike; the figure is
# the median of the rounds' ratios. Times and peaks come from bench/timed-run (from the spawn
# to the reaping, no shell in between).
#
# Usage: scripts/bench-whole-process.sh [path to slicewright]   (RUNS=7, START_RUNS=41)
set -euo pipefail
exe="$(realpath "${1:-build/release/src/cli/slicewright}")"
runs="${RUNS:-7}"
start_runs="${START_RUNS:-41}"
[[ -x "$exe" ]] || { echo "No slicewright at $exe (build first, or name it)" >&2; exit 1; }
build="$(cd "$(dirname "$exe")/../.." && pwd)"
timer="$build/bench/timed-run"
reader="$build/bench/sndfile-read"
finder="$build/bench/bench_finder"
for tool in "$timer" "$reader"; do
    [[ -x "$tool" ]] || { echo "No $tool (build the benchmarks)" >&2; exit 1; }
done
command -v sox >/dev/null || { echo "sox is needed to make the ten-minute file" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/ten-minutes.wav"
file24="$work/ten-minutes-24.wav"
"$exe" demo "$work/loop.wav" >/dev/null
# The demo is four seconds long: 150 of them make ten minutes, 300 bars at 120 BPM.
sox "$work/loop.wav" "$file" repeat 149
sox "$file" -b 24 "$file24"
mkdir -p "$work/segments"
# A kit holds at most 128 instruments: the first quarter, 75 bars, from note 0.
region="--bars 75 --right $((($(stat -c %s "$file") - 44) / 16 * 4)) --base-note 0"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# rounds PIN N NAME "COMMAND" [NAME "COMMAND"]...: the commands in turn, N rounds after one
# warm-up round; each run's wall microseconds and peak kilobytes go to $work/NAME.wall and
# $work/NAME.peak, one line a round.
rounds() {
    local pin="$1" n="$2"
    shift 2
    local timed=("$timer")
    [[ -n "$pin" ]] && timed=(taskset -c "$pin" "$timer")
    local names=() commands=()
    while (($#)); do
        names+=("$1")
        commands+=("$2")
        : > "$work/$1.wall"
        : > "$work/$1.peak"
        shift 2
    done
    for ((r = -1; r < n; r++)); do
        for i in "${!names[@]}"; do
            local us kb
            # shellcheck disable=SC2086 # the command is a word list
            read -r us kb < <("${timed[@]}" ${commands[$i]} || true)
            if ((r >= 0)); then
                echo "$us" >> "$work/${names[$i]}.wall"
                echo "$kb" >> "$work/${names[$i]}.peak"
            fi
        done
    done
}

# ratio "AWK EXPRESSION" NAME...: the median over the rounds of the expression, in which $1,
# $2, ... are the rounds' wall times of the names in order.
ratio() {
    local expression="$1"
    shift
    local files=()
    for name in "$@"; do files+=("$work/$name.wall"); done
    paste "${files[@]}" | awk "{ print $expression }" | median
}
ms() { median < "$work/$1.wall" | awk '{ printf "%.1f", $1 / 1000 }'; }
mib() { median < "$work/$1.peak" | awk '{ printf "%.1f", $1 / 1024 }'; }
show() { printf '  %-46s %7.2f  (%s)\n' "$1" "$2" "$3"; }

report() { # PIN LABEL
    local pin="$1"
    echo "$2"
    rounds "$pin" "$start_runs" help "$exe --help" info "$exe info $file" true /bin/true
    show "--help / /bin/true (goal <= 3)" "$(ratio '$1 / $2' help true)" "$(ms help) / $(ms true) ms"
    show "info FILE / /bin/true (goal <= 3)" "$(ratio '$1 / $2' info true)" "$(ms info) / $(ms true) ms"

    rounds "$pin" "$runs" slice "$exe slice $file --json" cat "cat $file"
    show "slice / warm cat (goal <= 1.5 all, 2.5 two)" "$(ratio '$1 / $2' slice cat)" \
        "$(ms slice) / $(ms cat) ms"

    # The import: slice of the 24-bit copy less slice of the 16-bit file, the same points.
    rounds "$pin" "$runs" convert "$exe slice $file24 --convert --json" slice16 \
        "$exe slice $file --json" read "$reader $file24"
    show "24-bit import / sf_readf_int (goal <= 1.2)" \
        "$(ratio '($1 - $2) / $3' convert slice16 read)" \
        "$(ms convert) - $(ms slice16) ms / $(ms read) ms"

    rounds "$pin" "$runs" render "$exe render $file --bars 300 --tempo 100 -o $work/render.wav"
    local bound
    bound=$(awk -v i="$(stat -c %s "$file")" -v o="$(stat -c %s "$work/render.wav")" \
        'BEGIN { printf "%.1f", (i + 1.1 * o) / 1048576 }')
    show "render peak / (input + 1.1 x output) (<= 1)" \
        "$(awk -v p="$(mib render)" -v b="$bound" 'BEGIN { print p / b }')" \
        "$(mib render) MiB / $bound MiB"

    rounds "$pin" "$runs" kit "$exe export $file $region --bank $work/kit.h2drumkit" \
        segments "$exe export $file $region --segments $work/segments/s.wav"
    show "h2drumkit / segments (goal <= 1.5)" "$(ratio '$1 / $2' kit segments)" \
        "$(ms kit) / $(ms segments) ms"

    if command -v aubioonset >/dev/null; then
        rounds "$pin" "$runs" aubioonset "aubioonset -i $file" slice "$exe slice $file --json"
        show "aubioonset / slice" "$(ratio '$1 / $2' aubioonset slice)" \
            "$(ms aubioonset) / $(ms slice) ms"
    fi

    if [[ -x "$finder" ]]; then
        local now
        now=$(onset_ms "$pin" "$finder")
        if [[ -n "${BASELINE_FINDER:-}" ]]; then
            local before
            before=$(onset_ms "$pin" "$BASELINE_FINDER")
            show "onset, one thread: before / now (goal >= 2)" \
                "$(awk -v b="$before" -v n="$now" 'BEGIN { print b / n }')" "$before / $now ms"
        else
            show "onset, one thread, ms (BASELINE_FINDER=...)" "$now" "bench_finder"
        fi
    fi
}

# The median real time in ms of bench_finder's single-thread onset detection.
onset_ms() { # PIN BENCH_FINDER
    local pinned=()
    [[ -n "$1" ]] && pinned=(taskset -c "$1")
    "${pinned[@]}" "$2" --benchmark_filter='BM_OnsetDetection/loop:0/threads:1$' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null \
        | awk -F, '$1 ~ /_median/ { t = $3; u = $5 }
            END { gsub(/"/, "", u); print t * (u == "us" ? 0.001 : u == "ns" ? 0.000001 : u == "s" ? 1000 : 1) }'
}

echo "Ten-minute stereo file, $(stat -c %s "$file") bytes; $runs runs a figure ($start_runs for the start-ups); medians of paired ratios"
report "" "All $(nproc) processors:"
report "0,1" "Pinned to processors 0 and 1:"
