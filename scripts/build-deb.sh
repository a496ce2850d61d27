#!/usr/bin/env bash
# Builds the Debian package from a copy of the source tree (the files git knows, as they are
# now) under OUT_DIR, so the tree itself stays clean: debian-prepare.sh names the maintainer,
# then dpkg-buildpackage builds the source package and the binary one with Debian's flags and
# runs the tests that need no sound server. The packages land in OUT_DIR.
# Usage: scripts/build-deb.sh [OUT_DIR]   (DEB_BUILD_OPTIONS=nocheck skips the tests)
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$source_dir/build/deb}" && cd "${1:-$source_dir/build/deb}" && pwd)"
version="$(sed -n 's/^project(Slicewright VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
tree="$out/slicewright-$version"

rm -rf "$tree" "$out"/slicewright_* "$out"/slicewright-dbgsym_*
mkdir -p "$tree"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard \
    | xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh \
    | tar -c --null -T - -f -) | tar -x -C "$tree"
"$source_dir/scripts/debian-prepare.sh" "$tree"
options="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=${JOBS:-$(nproc)}"
(cd "$tree" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc)
ls "$out"/slicewright_*.deb
