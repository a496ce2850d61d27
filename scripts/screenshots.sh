#!/usr/bin/env bash
# Takes screenshots of the main window under a virtual display: the demo loop at 0, 50 and
# 100 % sensitivity, mono and stereo, split mode, both bars off, the mouse tools (a selected
# segment, a disabled and a locked point, the add tool's line, a point being dragged), the
# Keymap settings; and a full-screen shot of the program as started by "make run".
# The program plays on a JACK server when one runs (make screenshots starts one with its dummy
# driver), else on its silent output after saying that there is no sound card.
# Usage: scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
build="${1:-build/release}"
out="${2:-$build/screenshots}"
mkdir -p "$out"
tool="$build/tests/app/slicewright_screenshots"
exe="$build/src/cli/slicewright"

display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

# The window in each state, grabbed by the program itself.
DISPLAY="$display" XDG_CONFIG_HOME="$out/config" "$tool" "$out"

# The program itself on the demo loop, as the whole screen shows it.
"$exe" demo "$out/demo-loop.wav"
DISPLAY="$display" XDG_CONFIG_HOME="$out/config" "$exe" "$out/demo-loop.wav" &
app=$!
sleep 3
DISPLAY="$display" import -window root "$out/10-make-run.png"
echo "$out/10-make-run.png"
