#!/usr/bin/env bash
# Writes the files of debian/ that belong to whoever builds the package: control and
# changelog from their .in files with that person as the maintainer, and copyright from the
# tree's one licence statement, packaging/copyright. The maintainer is found the way dch
# finds it: the name from DEBFULLNAME (or NAME), the address from DEBEMAIL (or EMAIL), either
# of which may also hold "Name <address>". SLICEWRIGHT_HOMEPAGE_URL, when set, becomes the
# package's Homepage.
# Usage: scripts/debian-prepare.sh [SOURCE_DIR]
set -euo pipefail
tree="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

name="${DEBFULLNAME:-${NAME:-}}"
address="${DEBEMAIL:-${EMAIL:-}}"
if [[ "$address" =~ ^(.*[^[:space:]])[[:space:]]*\<([^<>]+)\>$ ]]; then
    name="${name:-${BASH_REMATCH[1]}}"
    address="${BASH_REMATCH[2]}"
fi
if [[ -z "$name" || -z "$address" ]]; then
    echo "debian-prepare: the package needs its maintainer: set DEBFULLNAME and DEBEMAIL" \
        "(for example DEBFULLNAME='Ada Lovelace' DEBEMAIL=ada@example.org)." >&2
    exit 1
fi
# One line of the form "Name <local@domain>", as the control file's field must be.
if [[ "$name" == *[$'\n'\<\>]* || ! "$address" =~ ^[^[:space:]\<\>@]+@[^[:space:]\<\>@]+$ ]]; then
    echo "debian-prepare: '$name <$address>' is not a name and an e-mail address." >&2
    exit 1
fi
maintainer="$name <$address>"
homepage="${SLICEWRIGHT_HOMEPAGE_URL:-}"
if [[ "$homepage" == *[[:space:]]* ]]; then
    echo "debian-prepare: SLICEWRIGHT_HOMEPAGE_URL '$homepage' is not one address." >&2
    exit 1
fi

control="$(< "$tree/debian/control.in")"
control="${control//@MAINTAINER@/"$maintainer"}"
if [[ -n "$homepage" ]]; then
    control="${control//@HOMEPAGE@/"Homepage: $homepage"}"
else
    control="${control//$'@HOMEPAGE@\n'/}"
fi
printf '%s\n' "$control" > "$tree/debian/control"
changelog="$(< "$tree/debian/changelog.in")"
printf '%s\n' "${changelog//@MAINTAINER@/"$maintainer"}" > "$tree/debian/changelog"
cp "$tree/packaging/copyright" "$tree/debian/copyright"
echo "debian/control, debian/changelog and debian/copyright written for $maintainer"
