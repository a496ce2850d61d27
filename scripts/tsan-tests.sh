#!/usr/bin/env bash
# Runs the threaded test programs (workers, audio, sampler, export) of a ThreadSanitizer
# build, with a JACK server for the ones that play or talk MIDI.
# Usage: scripts/tsan-tests.sh BUILD_DIR
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="suppressions=$here/tsan-suppressions.txt halt_on_error=1 second_deadlock_stack=1"
for program in util/test_util audio/test_audio sampler/test_sampler export/test_export; do
    echo "== $program under ThreadSanitizer"
    "$here/with-jack.sh" "$build/tests/$program" --gtest_brief=1
done
