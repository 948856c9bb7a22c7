#!/usr/bin/env bash
# Makes the Debian package from the build and checks it: its fields, its files, and lintian when
# it is there (no error and no warning).
#   tst_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
skip=77

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/setup dpkg-dev)"; exit $skip; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache" \
    XDG_DATA_HOME="$scratch/home/.local/share"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 \
    || fail "cpack: $(cat "$scratch/cpack.log")"
debs=("$scratch"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvix800-setting ] || fail "Package: $(field Package)"
[ "$(field Recommends)" = "bash-completion, libqt6sql6-psql" ] || fail "Recommends: $(field Recommends)"
# The records database needs Qt's SQLite driver, a plugin that no library links.
field Depends | grep -q "libqt6sql6-sqlite" || fail "Depends lacks libqt6sql6-sqlite: $(field Depends)"
# The changelog's first entry is this version.
changelog_version=$(sed -n '1s/^orvix800-setting (\([^)]*\)).*/\1/p' "$source/resources/debian/changelog")
[ "$(field Version)" = "$changelog_version" ] || fail "Version $(field Version), changelog $changelog_version"

dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/files"
for file in ./usr/share/doc/orvix800-setting/copyright ./usr/share/doc/orvix800-setting/changelog.Debian.gz \
            ./usr/share/doc/orvix800-setting/examples/watch.env \
            ./usr/share/man/man1/orvix800-setting.1.gz ./usr/share/man/man1/orvixctl.1.gz \
            ./usr/share/man/man1/orvix-scanner-sim.1.gz \
            ./usr/share/metainfo/org.example.orvix800setting.metainfo.xml; do
    grep -qxF "$file" "$scratch/files" || fail "$file is not in the package"
done
! grep -q '^./usr/share/man/.*\.[0-9]$' "$scratch/files" || fail "uncompressed manual pages: $(grep '\.[0-9]$' "$scratch/files")"

if ! command -v lintian >/dev/null; then
    echo "lintian is missing: the package is not checked by it (scripts/setup lintian)"
    exit 0
fi
# As root lintian says it would rather not run so; that note is not about the package.
lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$scratch/lintian.log" >"$scratch/tags" || true
[ "${status:-0}" -eq 0 ] && [ ! -s "$scratch/tags" ] || fail "lintian (status ${status:-0}): $(cat "$scratch/tags")"
# A hardened build's package: not even lintian's informational and pedantic tags find a
# hardening flag missing. The sanitizers' build is not hardened.
if grep -qx 'ORVIX_HARDENED:INTERNAL=ON' "$build/CMakeCache.txt"; then
    lintian -I --pedantic "$deb" >"$scratch/lintian-all.log" 2>&1 || true
    ! grep -E '^[A-Z]: [^ ]+: hardening-' "$scratch/lintian-all.log" >"$scratch/hardening" \
        || fail "lintian -I --pedantic: $(cat "$scratch/hardening")"
    hardened=" and no hardening tag"
fi
echo "package $(basename "$deb"): fields and files as they should be; lintian found nothing${hardened:-}"
