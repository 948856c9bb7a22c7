#!/usr/bin/env bash
# orvixctl's bash completion, with the bash-completion package: every command offers exactly the
# options its parser takes (orvixctl --list-options), nothing follows a switch where no argument
# may, --port and the ports' devices offer the COM numbers of the per-user store and the serial
# devices, and help offers the commands.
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
# The completion asks the program it completes.
export PATH="$bin:$PATH"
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
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort -u
}
# The devices offered must be serial devices, and all of them.
check_devices() {
    local what=$1 offered=$2 device
    while IFS= read -r device; do
        [ -c "$device" ] || fail "$what offers $device, which is not a serial device"
    done < <(grep '^/' "$offered")
    for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
        [ ! -c "$device" ] || grep -qxF "$device" "$offered" || fail "$what does not offer $device"
    done
}

# --port, --port= and the ports' devices: the store's COM numbers and the serial devices, never the
# files of the folder.
printf '[Data]\nRTC=True\n\n[Ports]\nCOM3=/tmp/COM3\nCOM12=/dev/ttyUSB7\nCOM17=/dev/ttyUSB8\nCOM5=\n\n[Other]\nCOM9=x\n' \
    >"$XDG_CONFIG_HOME/Orvix850/Orvix850.conf"
cd "$scratch" && touch a-file
for line in "orvixctl upload --port " "orvixctl watch --port=" "orvixctl ports --probe " \
    "orvixctl ports --probe /dev/x "; do
    offers "$line" >"$scratch/port"
    grep -v '^/' "$scratch/port" >"$scratch/numbers"
    printf '12\n3\n' | cmp -s - "$scratch/numbers" || fail "'$line' offers the COM numbers $(tr '\n' ' ' <"$scratch/numbers")"
    check_devices "'$line'" "$scratch/port"
done
[ "$(offers "orvixctl clock --port 1")" = 12 ] || fail "--port 1 does not complete to 12"
[ "$(offers "orvixctl ports --map ")" = "$(seq 1 16 | sort)" ] || fail "ports --map does not offer COM 1 to 16"
offers "orvixctl ports --map 3 " >"$scratch/map"
! grep -qv '^/' "$scratch/map" || fail "ports --map N offers more than devices: $(tr '\n' ' ' <"$scratch/map")"
check_devices "ports --map N" "$scratch/map"
# Without a store, only the devices.
rm "$XDG_CONFIG_HOME/Orvix850/Orvix850.conf"
! offers "orvixctl erase --port " | grep -qv '^/' || fail "--port offers numbers without a store"

# The commands, and after help the commands and a group's actions.
commands=$(orvixctl --help | awk '/^Commands:/{on = 1; next} on && /^$/{exit} on {sub(/^ +/, ""); sub(/  .*/, ""); print}')
[ -n "$commands" ] || fail "orvixctl --help lists no commands"
offers "orvixctl " | grep -qx -- -h || fail "orvixctl does not complete -h"
for prefix in "orvixctl " "orvixctl help "; do
    while IFS= read -r command; do
        offers "$prefix" | grep -qxF "${command%% *}" || fail "'$prefix' does not complete the command ${command%% *}"
    done <<<"$commands"
done
[ "$(offers "orvixctl help records " | tr '\n' ' ')" = "count export import list uploads " ] \
    || fail "help records offers $(offers "orvixctl help records " | tr '\n' ' ')"

# Every command offers after - exactly the options its parser takes; after a switch, nothing where
# it takes no argument, files where it does; after an option that wants a file, files.
while IFS= read -r command; do
    orvixctl --list-options $command >"$scratch/listing" || fail "orvixctl --list-options $command failed"
    awk '/^-/ {print $1}' "$scratch/listing" | sort -u >"$scratch/taken"
    offers "orvixctl $command -" >"$scratch/offered"
    cmp -s "$scratch/taken" "$scratch/offered" \
        || fail "orvixctl $command - offers $(comm -13 "$scratch/taken" "$scratch/offered" | tr '\n' ' ')and lacks $(comm -23 "$scratch/taken" "$scratch/offered" | tr '\n' ' ')"
    most=$(awk '/^arguments/ {print $3}' "$scratch/listing")
    while read -r option value; do
        if [ -z "$value" ] && [ "$option" != -h ] && [ "$option" != --help ]; then
            offered=$(offers "orvixctl $command $option ")
            if [ "$most" = 0 ]; then
                [ -z "$offered" ] || fail "orvixctl $command $option offers $offered, but takes no argument"
            elif [ "$command" != ports ]; then
                grep -qx a-file <<<"$offered" || fail "orvixctl $command $option does not offer its file argument"
            fi
            [ -z "$(offers "orvixctl $command $option=")" ] || fail "orvixctl $command $option= offers a value"
        fi
        if [ "$value" = FILE ] || [ "$value" = OUT ]; then
            offers "orvixctl $command $option " | grep -qx a-file || fail "orvixctl $command $option offers no file"
        fi
    done < <(grep '^-' "$scratch/listing")
done <<<"$commands"

[ $failures -eq 0 ] || exit 1
echo "orvixctl completes its commands, each one's options and values, and the ports from the store and the devices"
