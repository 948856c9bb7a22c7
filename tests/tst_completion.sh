#!/usr/bin/env bash
# orvixctl's bash completion, with the bash-completion package: --port offers the COM numbers of
# the per-user store and the serial devices, and every command offers the options of its --help.
#   tst_completion.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
bin=$(cd "$1/bin" && pwd)
completion=$(cd "$2" && pwd)/resources/orvixctl.bash-completion
framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || { echo "SKIP: the bash-completion package is missing (scripts/setup bash-completion)"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Orvix850"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# shellcheck disable=SC1090
source "$framework"
source "$completion"

# What completing the line (the cursor at its end) offers, one a line.
offers() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ "$COMP_LINE" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _orvixctl orvixctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort -u
}

# --port: the store's COM numbers and the serial devices, never the files of the folder.
printf '[Data]\nRTC=True\n\n[Ports]\nCOM3=/tmp/COM3\nCOM12=/dev/ttyUSB7\nCOM17=/dev/ttyUSB8\nCOM5=\n\n[Other]\nCOM9=x\n' \
    >"$XDG_CONFIG_HOME/Orvix850/Orvix850.conf"
cd "$scratch" && touch a-file
offers "orvixctl upload --port " >"$scratch/port"
grep -v '^/' "$scratch/port" >"$scratch/numbers"
printf '12\n3\n' | cmp -s - "$scratch/numbers" || fail "--port offers the COM numbers $(tr '\n' ' ' <"$scratch/numbers")"
while IFS= read -r device; do
    [ -c "$device" ] || fail "--port offers $device, which is not a serial device"
done < <(grep '^/' "$scratch/port")
for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
    [ ! -c "$device" ] || grep -qxF "$device" "$scratch/port" || fail "--port does not offer $device"
done
[ "$(offers "orvixctl clock --port 1")" = 12 ] || fail "--port 1 does not complete to 12"
# Without a store, only the devices.
rm "$XDG_CONFIG_HOME/Orvix850/Orvix850.conf"
! offers "orvixctl erase --port " | grep -qv '^/' || fail "--port offers numbers without a store"

# Every option of a command's --help is offered after -, the commands as orvixctl --help lists them.
commands=$("$bin/orvixctl" --help | awk '/^Commands:/{on = 1; next} on && /^$/{exit} on {sub(/^ +/, ""); sub(/  .*/, ""); print}')
[ -n "$commands" ] || fail "orvixctl --help lists no commands"
while IFS= read -r command; do
    offers "orvixctl " | grep -qxF "${command%% *}" || fail "orvixctl does not complete the command ${command%% *}"
    "$bin/orvixctl" $command --help >"$scratch/help-text" && [ -s "$scratch/help-text" ] \
        || fail "orvixctl $command --help failed"
    awk '/^Usage: / {print} /^ +-/ {sub(/^ +/, ""); sub(/  .*/, ""); print}' \
        "$scratch/help-text" | { grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z0-9-]*' || true; } | sed -E 's/^[^-]*//' \
        | sort -u >"$scratch/help"
    offers "orvixctl $command -" >"$scratch/offered"
    for option in $(comm -23 "$scratch/help" "$scratch/offered"); do
        fail "orvixctl $command: $option of --help is not completed"
    done
done <<<"$commands"
offers "orvixctl " | grep -qx -- -h || fail "orvixctl does not complete -h"

[ $failures -eq 0 ] || exit 1
echo "orvixctl completes --port with the store's COM numbers and the serial devices, and every option"
