#!/usr/bin/env bash
# Runs ctest in a build folder with the services the tests need.
# Usage: scripts/run-tests.sh BUILD_DIR [ctest arguments...]
set -euo pipefail
build="$1"
shift
export QT_QPA_PLATFORM=offscreen
exec "$(dirname "$0")/with-jack.sh" ctest --test-dir "$build" --output-on-failure "$@"
