#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the tree, and starts the installed programs:
# the utility must find Default.mag in the share folder and reach its login dialog.
#   tst_install.sh BUILD_DIR
set -euo pipefail
build=$1

scratch=$(mktemp -d)
# Only the utility is stopped: an empty kill would reach the whole process group.
trap '[ -z "${utility:-}" ] || kill "$utility" 2>/dev/null || true; rm -rf "$scratch"' EXIT
dest="$scratch/dest"
prefix=/usr
root="$dest$prefix"
DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
for file in bin/orvix800-setting bin/orvixctl bin/orvix-scanner-sim; do
    [ -x "$root/$file" ] || fail "$file is not installed"
done
id=org.example.orvix800setting
desktop="$root/share/applications/$id.desktop"
for file in share/orvix800/Default.mag share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/orvix800-setting.svg \
            share/icons/hicolor/48x48/apps/orvix800-setting.png \
            share/man/man1/orvix800-setting.1.gz share/man/man1/orvixctl.1.gz share/man/man1/orvix-scanner-sim.1.gz \
            share/bash-completion/completions/orvixctl lib/systemd/user/orvixctl-watch.service \
            share/doc/orvix800-setting/copyright share/doc/orvix800-setting/changelog.Debian.gz; do
    [ -s "$root/$file" ] || fail "$file is not installed"
done
[ ! -e "$root/bin/Default.mag" ] || fail "Default.mag is installed beside the programs"
[ "$(stat -c %s "$root/share/orvix800/Default.mag")" = 408 ] || fail "Default.mag is not 408 bytes"
# Not even a hint from the validators.
desktop-file-validate "$desktop" >"$scratch/validate.log" 2>&1 || true
[ ! -s "$scratch/validate.log" ] || fail "desktop entry: $(cat "$scratch/validate.log")"
grep -qx 'Exec=orvix800-setting' "$desktop" || fail "desktop entry Exec"
grep -qx 'Icon=orvix800-setting' "$desktop" || fail "desktop entry Icon"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$scratch/appstream.log" 2>&1 \
        || fail "metainfo: $(cat "$scratch/appstream.log")"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/share/metainfo/$id.metainfo.xml" \
        || fail "metainfo does not launch the desktop entry"
else
    echo "appstreamcli is missing: the metainfo is not validated"
fi
file -b "$root/share/icons/hicolor/48x48/apps/orvix800-setting.png" | grep -q '48 x 48' || fail "icon is not 48 px"
for page in orvix800-setting orvixctl orvix-scanner-sim; do
    gzip -t "$root/share/man/man1/$page.1.gz" || fail "man page $page is not gzip"
    man --warnings -l "$root/share/man/man1/$page.1.gz" >/dev/null 2>"$scratch/man.log" || fail "man page $page: $(cat "$scratch/man.log")"
    [ ! -s "$scratch/man.log" ] || fail "man page $page: $(cat "$scratch/man.log")"
done

grep -qx 'ExecStart=orvixctl watch $ORVIX_WATCH_ARGS' "$root/lib/systemd/user/orvixctl-watch.service" \
    || fail "the watch service does not start orvixctl watch"

# The installed command-line tool answers.
"$root/bin/orvixctl" --version | grep -q '^orvixctl [0-9]' || fail "orvixctl --version"

# The installed utility, on a per-user store of its own, told to report its start-up.
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="orvix.startup.info=true" \
    "$root/bin/orvix800-setting" >"$scratch/utility.log" 2>&1 &
utility=$!
for _ in $(seq 200); do
    grep -q 'login dialog shown' "$scratch/utility.log" && break
    kill -0 "$utility" 2>/dev/null || break
    sleep 0.1
done
kill "$utility" 2>/dev/null || true
wait "$utility" 2>/dev/null || true
grep -qF "factory defaults read from $root/share/orvix800/Default.mag" "$scratch/utility.log" \
    || fail "the installed utility did not read share/orvix800/Default.mag: $(cat "$scratch/utility.log")"
grep -q 'login dialog shown' "$scratch/utility.log" || fail "the installed utility did not reach its login dialog"
echo "installed tree under $prefix is complete; the utility read its defaults from share/orvix800"
