#!/usr/bin/env bash
# Refreshes the desktop's caches under an installation prefix after make install or
# make uninstall, so that the menu, the file manager's "Open with" and the point files' type
# follow at once. Each tool is optional; a missing one only means the desktop catches up later.
# Usage: scripts/desktop-caches.sh PREFIX
set -euo pipefail
share="$1/share"
# The MIME database and the desktop entries' MIME cache are made from the files beside them
# alone: with none of those left, they describe nothing and go too.
if [[ -d "$share/mime/packages" ]]; then
    if [[ -z "$(ls -A "$share/mime/packages")" ]]; then
        find "$share/mime" -mindepth 1 -maxdepth 1 ! -name packages -exec rm -rf {} +
        rmdir "$share/mime/packages" "$share/mime"
    elif command -v update-mime-database >/dev/null; then
        XDG_DATA_DIRS="$share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
            update-mime-database "$share/mime"
    fi
fi
if [[ -d "$share/applications" ]]; then
    if ! compgen -G "$share/applications/*.desktop" >/dev/null; then
        rm -f "$share/applications/mimeinfo.cache"
    elif command -v update-desktop-database >/dev/null; then
        update-desktop-database -q "$share/applications"
    fi
fi
# A stale icon cache hides new icons, so an existing one is rebuilt; none is made afresh.
if [[ -f "$share/icons/hicolor/icon-theme.cache" ]] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -t -f "$share/icons/hicolor"
fi
