#!/usr/bin/env bash
# Checks the Debian packages that scripts/build-deb.sh built, the source and the binary one:
# lintian with pedantic and informational tags shown fails on any error or warning, and on
# any tag of hardening; the binary package holds only /usr, the same files as an install of
# the build tree plus Debian's changelog, and depends on the libraries the executable links.
# Usage: scripts/check-deb.sh [DEB_DIR] [BUILD_DIR]
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
debs="$(cd "${1:-$source_dir/build/deb}" && pwd)"
build="$(cd "${2:-$source_dir/build/release}" && pwd)"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
ok() { echo "ok   $*"; }

changes="$(ls "$debs"/slicewright_*.changes)"
deb="$(ls "$debs"/slicewright_*.deb)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

lintian --pedantic --info --display-experimental --fail-on error,warning "$changes" \
    > "$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log" >&2; fail "lintian on $changes"; }
grep -v "running with root privileges" "$scratch/lintian.log" || true
! grep -q "hardening-" "$scratch/lintian.log" || fail "lintian finds the binary not hardened"
ok "lintian --pedantic --info: no errors, no warnings"

outside="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)"
[[ -z "$outside" ]] || fail "files outside /usr: $outside"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libqt6widgets6* && "$depends" == *librtaudio* && "$depends" == *libsndfile1* ]] \
    || fail "dependencies not found by shlibdeps: $depends"
dpkg -x "$deb" "$scratch/deb"
(cd "$scratch/deb" && find . -type f ! -path ./usr/share/doc/slicewright/changelog.gz | sort) \
    > "$scratch/deb.list"
DESTDIR="$scratch/install" cmake --install "$build" --prefix /usr >/dev/null
(cd "$scratch/install" && find . -type f | sort) > "$scratch/install.list"
diff -u "$scratch/install.list" "$scratch/deb.list" || fail "the package holds other files than the install"
ok "$(basename "$deb"): only /usr, the files of the install, Depends: $depends"
