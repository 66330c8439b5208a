#!/usr/bin/env bash
# Builds the Debian package from a build tree with CPack (into a scratch
# directory, so the build tree stays clean) and checks it:
#   - the file is named vorlix_2.0.0_<arch>.deb;
#   - control fields: Package, Version, Architecture, Section, Maintainer,
#     Depends naming the Qt libraries the program needs;
#   - the file list: program, launcher (executable), translations named on the
#     command line, sounds, desktop entry, metainfo, autostart entry, icons.
#
# Usage: check_deb.sh BUILD_DIR [QM_FILE_NAME...]
# Exit status: 0 all good, 77 a tool is missing (test skipped), 1 a check failed.
set -euo pipefail

skip() { echo "check_deb: SKIP: $*"; exit 77; }
failures=0
fail() { echo "check_deb: FAIL: $*" >&2; failures=$((failures + 1)); }

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [QM_FILE_NAME...]" >&2; exit 2; }
build_dir="$(cd "$1" && pwd)"
shift
qm_names=("$@")

for tool in cpack dpkg-deb dpkg; do
    command -v "$tool" >/dev/null 2>&1 || skip "no $tool"
done
[ -f "$build_dir/CPackConfig.cmake" ] || { echo "check_deb: no CPackConfig.cmake in $build_dir" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "check_deb: FAIL: cpack -G DEB failed" >&2
    exit 1
fi

arch="$(dpkg --print-architecture)"
deb="$work/vorlix_2.0.0_${arch}.deb"
if [ ! -f "$deb" ]; then
    echo "check_deb: FAIL: $(basename "$deb") not made; cpack wrote: $(cd "$work" && ls -- *.deb 2>/dev/null)" >&2
    exit 1
fi
echo "check_deb: built $(basename "$deb") ($(wc -c <"$deb") bytes)"

# --- control fields ---
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorlix ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 2.0.0 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends="$(field Depends)"
echo "check_deb: Depends: $depends"
# The program links Qt Core, Widgets, Multimedia and Network (its one copy per
# folder); Gui comes with Widgets.
# (The platform plugins are in libqt6gui6, the media back-ends in
# libqt6multimedia6.)
for lib in libqt6core6 libqt6widgets6 libqt6multimedia6 libqt6network6; do
    grep -Eq "(^|[ ,])$lib( |,|$)" <<<"$depends" || fail "Depends does not name $lib"
done

# --- file list ---
dpkg-deb -c "$deb" >"$work/contents"
expect() { # mode-pattern path
    if ! awk -v p="./$2" -v m="$1" '$6 == p && $1 ~ m { found = 1 } END { exit !found }' "$work/contents"; then
        fail "$2 missing from the package${1:+ (or mode not $1)}"
    fi
}
expect '^-rwx' usr/bin/vorlix
expect '^-rwx' usr/bin/vorlix-launcher
for qm in "${qm_names[@]}"; do
    expect '^-' "usr/share/vorlix/lang/$qm"
done
expect '^-' usr/share/vorlix/sound/countdown.wav
expect '^-' usr/share/vorlix/sound/heartbeat.wav
expect '^-' usr/share/applications/vorlix.desktop
expect '^-' usr/share/metainfo/io.github.vorlix.Vorlix.metainfo.xml
expect '^-' usr/share/vorlix/autostart/vorlix-autostart.desktop
for n in 16 24 32 48 64 128 256 512; do
    expect '^-' "usr/share/icons/hicolor/${n}x${n}/apps/vorlix.png"
done
expect '^-' usr/share/icons/hicolor/scalable/apps/vorlix.svg

# Nothing outside /usr, and nothing writable by others.
if awk '$6 !~ /^\.\/(usr\/.*)?$/' "$work/contents" | grep -q .; then
    fail "files outside /usr: $(awk '$6 !~ /^\.\/(usr\/.*)?$/ {print $6}' "$work/contents")"
fi
if awk '$1 ~ /^.{8}w/' "$work/contents" | grep -q .; then
    fail "world-writable entries: $(awk '$1 ~ /^.{8}w/ {print $6}' "$work/contents")"
fi

if [ "$failures" -ne 0 ]; then
    echo "check_deb: $failures check(s) failed; contents:" >&2
    cat "$work/contents" >&2
    exit 1
fi
echo "check_deb: OK ($(grep -c . "$work/contents") entries)"
