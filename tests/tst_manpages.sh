#!/usr/bin/env bash
# The manual pages against the programs' own --help: every option --help names is in the page's
# OPTIONS, every usage line of --help is in its SYNOPSIS, and every exit status is in EXIT STATUS.
#   tst_manpages.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
bin=$1/bin
man=$2/resources/man
exitstatus_h=$2/src/collect/exitstatus.h

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The page's text without font changes and with plain hyphens.
plain() { sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\&//g' "$1"; }
# One section (.SH NAME) of a page.
section() { plain "$1" | awk -v name="$2" '/^\.SH /{on = ($0 == ".SH " name); next} on'; }
# The options a text names: -x and --word, not the hyphens inside words.
options() { { grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z0-9-]*' || true; } | sed -E 's/^[^-]*//' | sort -u; }
# What a --help offers: its usage lines (Usage: and the lines below it that go on with the
# program's name), and the left column of its option table.
help_offers() {
    awk '/^Usage: / {print; usage = 1; next}
         usage && /^ +[a-z]/ {print; next}
         {usage = 0}
         /^ +-/ {sub(/^ +/, ""); sub(/  .*/, ""); print}' "$@"
}
# The SYNOPSIS as one line per form: ".B prog words" joined with what follows up to .br.
synopsis_forms() {
    section "$1" SYNOPSIS | awk '/^\.br/{if (form != "") print form; form = ""; next}
                                 {sub(/^\.[A-Z]+ /, ""); form = form == "" ? $0 : form " " $0}
                                 END {if (form != "") print form}'
}

# check_options PAGE HELPFILE...: every option of the help texts is in the page's OPTIONS.
check_options() {
    local page=$1; shift
    section "$man/$page.1" OPTIONS | options >"$scratch/page-options"
    help_offers "$@" | options >"$scratch/help-options"
    for option in $(comm -23 "$scratch/help-options" "$scratch/page-options"); do
        fail "$page(1): OPTIONS lacks $option, which --help names"
    done
}

# check_usage PAGE HELPFILE: every "Usage:" line of the help (and the lines that go on with the
# program's name) has a SYNOPSIS form of the same command that names at least its options.
check_usage() {
    local page=$1 help=$2
    synopsis_forms "$man/$page.1" >"$scratch/forms"
    sed -nE "s/^(Usage:)? +($page .*)/\\2/p" "$help" | while IFS= read -r usage; do
        command=$(awk '{for (i = 1; i <= NF && $i !~ /^[-[A-Z]/; ++i) printf "%s ", $i}' <<<"$usage")
        wanted=$(options <<<"$usage")
        found=no
        while IFS= read -r form; do
            [[ "$form " == "$command"* ]] || continue
            missing=$(comm -23 <(echo "$wanted") <(options <<<"$form"))
            [ -n "$missing" ] || { found=yes; break; }
        done <"$scratch/forms"
        [ $found = yes ] || fail "$page(1): SYNOPSIS has no form for --help's \"$usage\""
    done
}

# orvixctl: the overall help and every command's own, the commands as the overall help lists them.
"$bin/orvixctl" --help >"$scratch/orvixctl"
helps=("$scratch/orvixctl")
# The left column of the list, "settings show" as settings-show; and settings itself.
named=$(awk '/^Commands:/{on = 1; next} on && /^$/{exit} on {sub(/^ +/, ""); sub(/  .*/, ""); gsub(/ /, "-"); print}' \
    "$scratch/orvixctl")
[ -n "$named" ] || fail "orvixctl --help lists no commands"
commands=$(for name in $named; do echo "$name"; echo "${name%%-*}"; done | sort -u)
for command in $commands; do
    "$bin/orvixctl" ${command/-/ } --help >"$scratch/orvixctl-$command" || fail "orvixctl ${command/-/ } --help failed"
    helps+=("$scratch/orvixctl-$command")
done
check_options orvixctl "${helps[@]}"
for help in "${helps[@]}"; do
    check_usage orvixctl "$help"
done

# orvixctl's exit statuses: those of its code, of --help, and of the page.
section "$man/orvixctl.1" "EXIT STATUS" | awk '/^\.TP/{getline; if ($1 == ".B") print $2}' | sort -u >"$scratch/page-statuses"
sed -nE 's/^ *[A-Za-z]+ = ([0-9]+),.*/\1/p' "$exitstatus_h" | sort -u >"$scratch/code-statuses"
sed -n '/^Exit status:/,$p' "$scratch/orvixctl" | tr '\n' ' ' | grep -oE '(: |; )[0-9]+ ' | grep -oE '[0-9]+' \
    | sort -u >"$scratch/help-statuses"
[ -s "$scratch/code-statuses" ] || fail "no exit status found in $exitstatus_h"
for status in $(comm -23 "$scratch/code-statuses" "$scratch/help-statuses"); do
    fail "orvixctl --help does not tell exit status $status"
done
for status in $(comm -23 <(sort -u "$scratch/code-statuses" "$scratch/help-statuses") "$scratch/page-statuses"); do
    fail "orvixctl(1): EXIT STATUS lacks $status"
done

# orvix-scanner-sim.
"$bin/orvix-scanner-sim" --help >"$scratch/sim"
check_options orvix-scanner-sim "$scratch/sim"
check_usage orvix-scanner-sim "$scratch/sim"

"$bin/orvix-scanner-sim" -h | cmp -s - "$scratch/sim" || fail "orvix-scanner-sim -h is not its --help"

# orvix800-setting: --help and --version answer without a display.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
"${nodisplay[@]}" "$bin/orvix800-setting" --help >"$scratch/setting" || fail "orvix800-setting --help failed"
"${nodisplay[@]}" "$bin/orvix800-setting" -h | cmp -s - "$scratch/setting" || fail "orvix800-setting -h is not its --help"
"${nodisplay[@]}" "$bin/orvix800-setting" --version | grep -q '^orvix800-setting [0-9]' \
    || fail "orvix800-setting --version failed"
check_options orvix800-setting "$scratch/setting"
check_usage orvix800-setting "$scratch/setting"

[ $failures -eq 0 ] || exit 1
echo "the manual pages name every option, usage and exit status of --help"
