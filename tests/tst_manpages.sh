#!/usr/bin/env bash
# The manual pages and the README against the programs' own --help and orvixctl's command table:
# every usage line of --help is in the page's SYNOPSIS; for each orvixctl command the options its
# parser takes, its --help, the page's OPTIONS (each option marked with its commands) and the
# README's table name the same options; the exit statuses of each command, and the environment,
# are one table in --help, the page and the README.
#   tst_manpages.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
bin=$1/bin
man=$2/resources/man
readme=$2/README.md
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
# The left column of the list, "settings show" as it stands.
mapfile -t commands < <(awk '/^Commands:/{on = 1; next} on && /^$/{exit} on {sub(/^ +/, ""); sub(/  .*/, ""); print}' \
    "$scratch/orvixctl")
[ ${#commands[@]} -gt 0 ] || fail "orvixctl --help lists no commands"
groups=$(for command in "${commands[@]}"; do [[ "$command" == *" "* ]] && echo "${command%% *}"; done | sort -u)
for command in "${commands[@]}" $groups; do
    file="$scratch/orvixctl-${command// /-}"
    "$bin/orvixctl" $command --help >"$file" || fail "orvixctl $command --help failed"
    helps+=("$file")
done
for help in "${helps[@]}"; do
    check_usage orvixctl "$help"
done

# The page's OPTIONS as "OPTION<TAB>COMMAND" lines: each entry's options, with every command its
# markers name; a marker is a parenthesized list of commands ("records" is every records command,
# "every command" all of them).
page_markers() {
    local names
    names=$(printf '%s|' "${commands[@]}")
    section "$man/orvixctl.1" OPTIONS | awk -v names="${names%|}" '
        function options_of(text,   found, rest) {
            found = ""; rest = " " text
            while (match(rest, /[^[:alnum:]-]--?[a-z][a-z0-9-]*/)) {
                found = found " " substr(rest, RSTART + 1, RLENGTH - 1)
                rest = substr(rest, RSTART + RLENGTH)
            }
            return found
        }
        function flush(   rest, group, items, n, i, ok, marked, opts, k) {
            if (head == "") return
            marked = ""; rest = body
            while (match(rest, /\([^()]*\)/)) {
                group = substr(rest, RSTART + 1, RLENGTH - 2)
                rest = substr(rest, RSTART + RLENGTH)
                n = split(group, items, /, /); ok = 1
                for (i = 1; i <= n; ++i)
                    if (!(items[i] in known) && items[i] != "records" && items[i] != "every command") ok = 0
                if (!ok) continue
                for (i = 1; i <= n; ++i) {
                    if (items[i] == "every command") { for (c in known) marked = marked "|" c }
                    else if (items[i] == "records") { for (c in known) if (c ~ /^records /) marked = marked "|" c }
                    else marked = marked "|" items[i]
                }
            }
            split(options_of(head), opts, " ")
            for (k in opts) {
                n = split(marked, items, "|")
                for (i = 2; i <= n; ++i) print opts[k] "\t" items[i]
            }
            head = ""; body = ""
        }
        BEGIN { n = split(names, list, "|"); for (i = 1; i <= n; ++i) known[list[i]] = 1 }
        /^\.TP/ { flush(); getline; head = $0; next }
        { body = body " " $0 }
        END { flush() }' | sort -u
}
page_markers >"$scratch/page-markers"
[ -s "$scratch/page-markers" ] || fail "orvixctl(1): OPTIONS marks no option with its commands"

# The README's options: the rows "| `COMMAND` | `--option VALUE`, ... |" of its table.
readme_options() {
    awk -v command="$1" -F'|' '$2 == " `" command "` " {print $3}' "$readme" | options
}

for command in "${commands[@]}"; do
    name=${command// /-}
    "$bin/orvixctl" --list-options $command | awk '/^-/ {print $1}' | sort -u >"$scratch/accepted-$name"
    [ -s "$scratch/accepted-$name" ] || fail "orvixctl --list-options $command lists no option"
    help_offers "$scratch/orvixctl-$name" | options >"$scratch/helped-$name"
    awk -F'\t' -v command="$command" '$2 == command {print $1}' "$scratch/page-markers" | sort -u >"$scratch/paged-$name"
    grep -vxE -- '-h|--help' "$scratch/accepted-$name" >"$scratch/accepted-plain-$name" || true
    readme_options "$command" >"$scratch/readme-$name"
    # A command's own help leaves out -h and --help, which every one takes.
    for option in $(comm -23 "$scratch/accepted-plain-$name" "$scratch/helped-$name"); do
        fail "orvixctl $command --help does not tell $option, which it takes"
    done
    for option in $(comm -13 "$scratch/accepted-$name" "$scratch/helped-$name"); do
        fail "orvixctl $command --help tells $option, which it refuses"
    done
    for option in $(comm -23 "$scratch/accepted-$name" "$scratch/paged-$name"); do
        fail "orvixctl(1): OPTIONS does not mark $option for $command"
    done
    for option in $(comm -13 "$scratch/accepted-$name" "$scratch/paged-$name"); do
        fail "orvixctl(1): OPTIONS marks $option for $command, which refuses it"
    done
    for option in $(comm -23 "$scratch/accepted-plain-$name" "$scratch/readme-$name"); do
        fail "README: the options of $command lack $option"
    done
    for option in $(comm -13 "$scratch/accepted-plain-$name" "$scratch/readme-$name"); do
        fail "README: the options of $command name $option, which it refuses"
    done
done

# The exit statuses: every one of the code and 130 told in --help and on the page, and one table of
# each command's in --help, on the page and in the README, row for row.
section "$man/orvixctl.1" "EXIT STATUS" | awk '/^\.TP/{getline; if ($1 == ".B") print $2}' | sort -u >"$scratch/page-statuses"
{ sed -nE 's/^ *[A-Za-z]+ = ([0-9]+),.*/\1/p' "$exitstatus_h"; echo 130; } | sort -u >"$scratch/code-statuses"
sed -n '/^Exit status, one for each outcome:/,/^$/p' "$scratch/orvixctl" | awk 'NR > 1 && /^  [0-9]/ {print $1}' \
    | sort -u >"$scratch/help-statuses"
for status in $(comm -23 "$scratch/code-statuses" "$scratch/help-statuses"); do
    fail "orvixctl --help does not tell exit status $status"
done
for status in $(comm -23 "$scratch/code-statuses" "$scratch/page-statuses"); do
    fail "orvixctl(1): EXIT STATUS lacks $status"
done
# "NAME: cells" for each command's row of a table; the README's cells between its pipes.
table_rows() {
    local command
    for command in "${commands[@]}"; do
        awk -v command="$command" '{
            line = $0; gsub(/`/, "", line); gsub(/\|/, " ", line); sub(/^ +/, "", line)
            if (index(line, command " ") == 1 && substr(line, length(command) + 1) ~ /^ +[0-9-]/) {
                cells = substr(line, length(command) + 1); gsub(/ +/, " ", cells); sub(/ $/, "", cells)
                print command ":" cells; exit
            }}' "$1"
    done
}
sed -n '/^The statuses each command ends with/,/^$/p' "$scratch/orvixctl" >"$scratch/help-exits"
section "$man/orvixctl.1" "EXIT STATUS" | sed -n '/^\.nf/,/^\.fi/p' >"$scratch/page-exits"
sed -n '/^| command | 0 |/,/^$/p' "$readme" >"$scratch/readme-exits"
for table in help page readme; do
    table_rows "$scratch/$table-exits" >"$scratch/$table-table"
done
[ "$(wc -l <"$scratch/help-table")" -eq ${#commands[@]} ] || fail "orvixctl --help's exit status table lacks commands"
cmp -s "$scratch/help-table" "$scratch/page-table" \
    || fail "orvixctl(1): the exit status table differs from --help's: $(diff "$scratch/help-table" "$scratch/page-table" | tr '\n' ' ')"
cmp -s "$scratch/help-table" "$scratch/readme-table" \
    || fail "README: the exit status table differs from --help's: $(diff "$scratch/help-table" "$scratch/readme-table" | tr '\n' ' ')"

# The environment: the same variables in --help, in the page's ENVIRONMENT and in the README.
sed -n '/^Environment:/,/^$/p' "$scratch/orvixctl" | awk '/^  [A-Z]/ {print $1}' | sort >"$scratch/help-environment"
section "$man/orvixctl.1" ENVIRONMENT | awk '/^\.TP/{getline; if ($1 == ".B") print $2}' | sort >"$scratch/page-environment"
sed -n '/^| variable |/,/^$/p' "$readme" | awk -F'`' 'NF > 2 && $2 ~ /^[A-Z_]+$/ {print $2}' | sort >"$scratch/readme-environment"
[ -s "$scratch/help-environment" ] || fail "orvixctl --help names no environment"
cmp -s "$scratch/help-environment" "$scratch/page-environment" \
    || fail "orvixctl(1): ENVIRONMENT differs from --help's: $(diff "$scratch/help-environment" "$scratch/page-environment" | tr '\n' ' ')"
cmp -s "$scratch/help-environment" "$scratch/readme-environment" \
    || fail "README: the environment differs from --help's: $(diff "$scratch/help-environment" "$scratch/readme-environment" | tr '\n' ' ')"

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
echo "the manual pages and the README name every option, usage, exit status and variable of --help"
