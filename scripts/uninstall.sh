#!/usr/bin/env bash
# Removes what make install put under a prefix: the files an installation of this build
# there would write (found by installing it into a scratch folder), and the program's own
# folders with whatever they hold. Other programs' files and the shared folders stay.
# Usage: scripts/uninstall.sh BUILD_DIR PREFIX   (DESTDIR is honoured as by cmake --install)
set -euo pipefail
build="$1"
prefix="$2"
target="${DESTDIR:-}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch" cmake --install "$build" --prefix "$prefix" >/dev/null
while IFS= read -r -d '' file; do
    path="$target${file#"$scratch"}"
    if [[ -e "$path" || -L "$path" ]]; then
        rm -f "$path"
        echo "removed $path"
    fi
done < <(find "$scratch" \( -type f -o -type l \) -print0)
for own in libexec/slicewright share/slicewright share/doc/slicewright; do
    if [[ -d "$target$prefix/$own" ]]; then
        rm -rf "$target$prefix/$own"
        echo "removed $target$prefix/$own/"
    fi
done
