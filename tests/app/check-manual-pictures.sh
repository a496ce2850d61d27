#!/usr/bin/env bash
# Every picture the manual shows is one that make screenshots takes: the screenshot tool runs
# into a scratch folder, and each image the pages name must be among its pictures, so none
# can be a hand-made one that goes stale.
# Usage: check-manual-pictures.sh SCREENSHOT_TOOL MANUAL_DIR
set -euo pipefail
tool="$1"
manual="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen "$tool" "$scratch/shots" \
    > "$scratch/tool.log" 2>&1 || { cat "$scratch/tool.log" >&2; exit 1; }
used="$(grep -oh 'src="images/[^"]*"' "$manual"/*.html | sed 's/^src="images\///; s/"$//' | sort -u)"
[[ -n "$used" ]] || { echo "the manual shows no pictures" >&2; exit 1; }
status=0
for picture in $used; do
    if [[ ! -f "$scratch/shots/$picture" ]]; then
        echo "the manual shows images/$picture, which make screenshots does not take" >&2
        status=1
    fi
done
exit $status
