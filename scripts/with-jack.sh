#!/usr/bin/env bash
# Runs a command with a JACK server available: uses a running one, or starts the dummy
# driver (no sound card needed) for the duration of the command.
# Usage: scripts/with-jack.sh COMMAND [ARGS...]
set -euo pipefail

if ! command -v jackd >/dev/null; then
    echo "with-jack: jackd is not installed; tests that need JACK will skip" >&2
    exec "$@"
fi
# A server of this run's own: another run on the same machine may stop its server at any time.
export JACK_DEFAULT_SERVER="${JACK_DEFAULT_SERVER:-slicewright-$$}"
if jack_lsp >/dev/null 2>&1; then
    exec "$@"
fi

log="$(mktemp)"
# Synchronous mode keeps the first MIDI message of a new client from being lost.
jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -S -d dummy -r 44100 -p 128 >"$log" 2>&1 &
jack_pid=$!
cleanup() {
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
    rm -f "$log"
}
trap cleanup EXIT
for _ in $(seq 1 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done
if ! jack_lsp >/dev/null 2>&1; then
    echo "with-jack: the dummy JACK server did not start:" >&2
    cat "$log" >&2
    exit 1
fi
"$@"
