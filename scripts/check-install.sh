#!/usr/bin/env bash
# Installs a build into a scratch root and checks it as a desktop and Debian see it: the
# desktop entry, the AppStream metadata, the MIME types, the icons and the man page with their
# own validators; the installed program run from its installed place with the source and
# build trees out of sight; then make uninstall's steps. scripts/check-deb.sh checks the
# Debian package.
# Usage: scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$source_dir/build/release}" && pwd)"
id=com.quillmoor.Slicewright

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
share="$root/usr/share"
files="$scratch/files"
mkdir -p "$files" "$scratch/home"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
ok() { echo "ok   $*"; }

# Runs a command and shows its output only when it fails.
quiet() {
    local out
    if ! out="$("$@" 2>&1)"; then
        echo "$out" >&2
        fail "$*"
    fi
}

quiet env DESTDIR="$root" cmake --install "$build" --prefix /usr
ok "installed into a scratch root"

for f in bin/slicewright libexec/slicewright/slicewright-window libexec/slicewright/slicewright-sound \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/man/man1/slicewright.1.gz share/doc/slicewright/copyright; do
    [[ -f "$root/usr/$f" ]] || fail "not installed: /usr/$f"
done
for size in 16 22 24 32 48 64 128 256 512; do
    png="$share/icons/hicolor/${size}x$size/apps/$id.png"
    [[ "$(file -b "$png")" == "PNG image data, $size x $size,"* ]] || fail "icon $png is not $size px"
done
if [[ -d "$source_dir/docs/manual" ]]; then
    diff <(cd "$source_dir/docs/manual" && find . -type f | sort) \
        <(cd "$share/slicewright/manual" && find . -type f | sort) >/dev/null \
        || fail "the installed manual differs from docs/manual"
fi
ok "files in place, icons 16 to 512 px, the manual when the tree has one"

quiet desktop-file-validate "$share/applications/$id.desktop"
desktop_key() { sed -n "s/^$1=//p" "$share/applications/$id.desktop"; }
[[ "$(desktop_key Icon)" == "$id" ]] || fail "the desktop entry names the icon $(desktop_key Icon)"
[[ -x "$root/usr/bin/$(desktop_key TryExec)" ]] || fail "the desktop entry runs $(desktop_key TryExec)"
ok "desktop-file-validate; the entry's icon and program are installed"
quiet appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
version="$("$root/usr/bin/slicewright" --version | head -n 1)"
grep -q "<release version=\"${version#slicewright }\"" "$share/metainfo/$id.metainfo.xml" \
    || fail "the AppStream releases do not list $version"
ok "appstreamcli validate --no-net, newest release $version"

# The MIME lookup through the installed XML only: a database built in the scratch root,
# searched before the system's, and the same lookup without it as the control.
data_dirs="$share:/usr/share"
quiet env XDG_DATA_DIRS="$data_dirs" update-mime-database "$share/mime"
quiet env XDG_DATA_DIRS="$data_dirs" update-desktop-database "$share/applications"
"$root/usr/bin/slicewright" demo "$files/loop.wav" >/dev/null
"$root/usr/bin/slicewright" demo "$files/loop.aif" >/dev/null
"$root/usr/bin/slicewright" slice "$files/loop.wav" --save-points "$files/loop.voz" >/dev/null
mime() {
    env XDG_DATA_DIRS="$1" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config" \
        XDG_CURRENT_DESKTOP=GNOME xdg-mime query "$2" "$3"
}
[[ "$(mime /usr/share filetype "$files/loop.voz")" != application/x-slicewright-points ]] \
    || fail "the system knew point files already: the lookup below proves nothing"
for case in loop.voz:application/x-slicewright-points loop.wav:audio/x-wav loop.aif:audio/x-aiff; do
    got="$(mime "$data_dirs" filetype "$files/${case%%:*}")"
    [[ "$got" == "${case#*:}" ]] || fail "xdg-mime: ${case%%:*} is $got, not ${case#*:}"
    got="$(mime "$data_dirs" default "${case#*:}")"
    [[ "$got" == "$id.desktop" ]] || fail "xdg-mime: ${case#*:} opens with '$got', not $id.desktop"
done
ok "xdg-mime: .voz, .wav and .aif are known and open with $id.desktop"

warnings="$(MANWIDTH=80 man --warnings=all -l "$share/man/man1/slicewright.1.gz" 2>&1 >/dev/null)"
[[ -z "$warnings" ]] || fail "man -l warns: $warnings"
[[ "$(man -M "$share/man" -w slicewright)" == "$share/man/man1/slicewright.1.gz" ]] \
    || fail "man -M does not find the page"
ok "man -l renders the page without warnings"

# The installed program with the source and build trees hidden behind empty folders (a
# mount namespace of its own), a clean environment and a home of its own.
hidden() {
    local hide=("$source_dir")
    [[ "$build" == "$source_dir"/* ]] || hide+=("$build")
    local script='for d in "${@:2:$1}"; do mount -t tmpfs none "$d"; done; shift $(($1 + 1)); exec "$@"'
    local cmd=(env -i PATH=/usr/bin:/bin HOME="$scratch/home" QT_QPA_PLATFORM=offscreen "$@")
    if unshare -m --propagation private true 2>/dev/null; then
        unshare -m --propagation private bash -c "$script" hide ${#hide[@]} "${hide[@]}" "${cmd[@]}"
    elif unshare -rm --propagation private true 2>/dev/null; then
        unshare -rm --propagation private bash -c "$script" hide ${#hide[@]} "${hide[@]}" "${cmd[@]}"
    else
        fail "no mount namespace to hide the build tree in (run as root)"
    fi
}
[[ -z "$(hidden ls -A "$source_dir")" ]] || fail "the source tree is still in view"
exe="$root/usr/bin/slicewright"
run="$scratch/run"
mkdir -p "$run"
help="$(hidden "$exe" --help)" || fail "installed --help"
[[ "$help" == *$'\nCommands:\n'* ]] || fail "installed --help printed no commands"
hidden "$exe" demo "$run/loop.wav" >/dev/null || fail "installed demo"
json="$(hidden "$exe" slice "$run/loop.wav" --sensitivity 60 --json)" || fail "installed slice"
[[ "$json" == *'"active":['* ]] || fail "installed slice printed no active points: $json"
devices="$(hidden "$exe" play --list-devices --audio-api null)" || fail "installed play"
[[ "$devices" == *"No Sound Output"* ]] || fail "installed play listed no devices: $devices"
# The window: still running after a few seconds on the demo loop, so it started and stays up.
status=0
hidden timeout 4 "$exe" "$run/loop.wav" > "$scratch/window.log" 2>&1 || status=$?
if [[ $status -ne 124 ]]; then
    cat "$scratch/window.log" >&2
    fail "the installed window ended with status $status instead of running"
fi
ok "installed --help, demo, slice, play and the window run with the build tree out of view"

# make uninstall's steps on the scratch root: nothing of the program, and no cache that
# only described it, stays behind.
DESTDIR="$root" quiet "$source_dir/scripts/uninstall.sh" "$build" /usr
quiet "$source_dir/scripts/desktop-caches.sh" "$root/usr"
left="$(cd "$root" && find . -type f)"
[[ -z "$left" ]] || fail "files left after the uninstall: $left"
[[ ! -d "$root/usr/libexec/slicewright" ]] || fail "the uninstall left /usr/libexec/slicewright"
ok "uninstall leaves no file behind"
