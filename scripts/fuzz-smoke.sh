#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build (or the ones named) for a few seconds each.
# Usage: scripts/fuzz-smoke.sh BUILD_DIR SECONDS [FUZZER...]
set -euo pipefail
build="$1"
seconds="${2:-30}"
shift 2 || shift $#
only=("$@")
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
for fuzzer in "$build"/fuzz/fuzz_*; do
    [[ -x "$fuzzer" ]] || continue
    name="$(basename "$fuzzer")"
    if ((${#only[@]})) && [[ ! " ${only[*]} " == *" $name "* ]]; then
        continue
    fi
    mkdir -p "$corpus/$name"
    echo "== $name ($seconds s)"
    dict="$(dirname "$0")/../fuzz/$name.dict"
    extra=()
    [[ -f "$dict" ]] && extra+=("-dict=$dict")
    "$fuzzer" "${extra[@]}" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 -max_len=65536 "$corpus/$name" 2>&1 | tail -n 3
done
