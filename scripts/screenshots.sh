#!/usr/bin/env bash
# Takes the pictures of the manual under a virtual display, straight into OUT_DIR (make
# screenshots: docs/manual/images), so that they show the program as it is: the main window
# with the demo loop at 0, 50 and 100 % sensitivity, mono and stereo, split mode, both bars
# off, the mouse tools (a selected segment, a disabled and a locked point, the add tool's
# line, a point being dragged), the dialogs, the Preferences, the Keymap settings, the
# sampler windows; a full-screen shot of the program as started by "make run", and the same on a
# screen of twice the pixels at QT_SCALE_FACTOR=2 (make-run-scale-2.png).
# The program plays on a JACK server when one runs (make screenshots starts one with its dummy
# driver), else on its silent output after saying that there is no sound card.
# Usage: scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
build="${1:-build/release}"
out="${2:-docs/manual/images}"
mkdir -p "$out"
tool="$build/tests/app/slicewright_screenshots"
exe="$build/src/cli/slicewright"
work="$(mktemp -d)"

display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
xvfb2=""
cleanup() {
    # The program writes its settings as it ends: gone before its folder goes.
    if [ -n "$app" ]; then
        kill "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    fi
    kill "$xvfb" 2>/dev/null || true
    if [ -n "$xvfb2" ]; then
        kill "$xvfb2" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1

# The window in each state, grabbed by the program itself.
DISPLAY="$display" XDG_CONFIG_HOME="$work/config" "$tool" "$out"

# The program itself as "make run" starts it, on its demo loop, as the whole screen shows it.
export XDG_CACHE_HOME="$work/cache"
DISPLAY="$display" XDG_CONFIG_HOME="$work/config" "$exe" --demo &
app=$!
sleep 3
DISPLAY="$display" import -window root "$out/make-run.png"
echo "$out/make-run.png"

# The same at a device pixel ratio of 2, on a screen of twice the pixels.
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
display2=":$((500 + RANDOM % 400))"
Xvfb "$display2" -screen 0 2800x1800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb2=$!
sleep 1
DISPLAY="$display2" QT_SCALE_FACTOR=2 XDG_CONFIG_HOME="$work/config" "$exe" --demo &
app=$!
sleep 3
DISPLAY="$display2" import -window root -trim +repage "$out/make-run-scale-2.png"
echo "$out/make-run-scale-2.png"
