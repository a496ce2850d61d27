#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are not installed yet, one line
# per group of the list (its comment headings); apt's own output goes to a log that is shown
# when a step fails. Safe to run again: with everything present it changes nothing and
# prints nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
log="$(dirname "$here")/build/install-deps.log"

installed() {
    [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]
}

# Groups in file order: a heading comment, then its packages up to the next heading.
headings=()
members=()
heading=""
while IFS= read -r line; do
    if [[ -z "$line" ]]; then
        heading=""
    elif [[ "$line" == \#* ]]; then
        heading="${line#\#}"
        heading="${heading# }"
    else
        if [[ ${#headings[@]} -eq 0 || "${headings[-1]}" != "${heading:-Other}" ]]; then
            headings+=("${heading:-Other}")
            members+=("")
        fi
        members[-1]+="$line "
    fi
done < "$here/packages.txt"

missing_of() {
    local pkg out=()
    for pkg in $1; do installed "$pkg" || out+=("$pkg"); done
    echo "${out[*]:-}"
}

anything=""
for i in "${!headings[@]}"; do
    [[ -n "$(missing_of "${members[$i]}")" ]] && anything=yes && break
done
[[ -z "$anything" ]] && exit 0

sudo=""
if [[ "$(id -u)" -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing Debian packages; run this script as root or install sudo." >&2
        exit 1
    fi
    sudo="sudo"
fi

mkdir -p "$(dirname "$log")"
: > "$log"
step_log="$(mktemp)"
trap 'rm -f "$step_log"' EXIT

# Runs one apt step into the log; on failure shows what apt said and stops.
run_step() {
    if ! "$@" > "$step_log" 2>&1; then
        cat "$step_log" >> "$log"
        echo " failed:"
        cat "$step_log"
        echo "(the whole log: $log)"
        exit 1
    fi
    cat "$step_log" >> "$log"
}

echo "Installing the missing Debian packages (apt's output: $log)"
printf '  %s ...' "package lists"
run_step $sudo apt-get update
echo " updated"
for i in "${!headings[@]}"; do
    read -r -a missing <<< "$(missing_of "${members[$i]}")"
    if [[ ${#missing[@]} -eq 0 ]]; then
        echo "  ${headings[$i]}: present"
        continue
    fi
    printf '  %s: %s ...' "${headings[$i]}" "${missing[*]}"
    run_step $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        "${missing[@]}"
    echo " installed"
done
