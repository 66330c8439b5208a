#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree with CPack (into a scratch
# directory, so the build tree stays clean) and checks it: its name and
# control fields, its file list, and the command it installs, run from the
# unpacked package (docs/testing.md, "deb_package").
#
# Usage: check_deb.sh BUILD_DIR VERSION PACKAGE_VERSION [QM_FILE_NAME...]
#   VERSION is the program's (1.2.3-Beta.4), PACKAGE_VERSION the package's
#   (1.2.3~beta.4).
# Exit status: 0 all good, 77 a tool is missing (test skipped), 1 a check failed.
set -euo pipefail

skip() { echo "check_deb: SKIP: $*"; exit 77; }
failures=0
fail() { echo "check_deb: FAIL: $*" >&2; failures=$((failures + 1)); }

[ $# -ge 3 ] || { echo "usage: $0 BUILD_DIR VERSION PACKAGE_VERSION [QM_FILE_NAME...]" >&2; exit 2; }
build_dir="$(cd "$1" && pwd)"
version="$2"
package_version="$3"
shift 3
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
deb="$work/vorlix_${package_version}_${arch}.deb"
if [ ! -f "$deb" ]; then
    echo "check_deb: FAIL: $(basename "$deb") not made; cpack wrote: $(cd "$work" && ls -- *.deb 2>/dev/null)" >&2
    exit 1
fi
echo "check_deb: built $(basename "$deb") ($(wc -c <"$deb") bytes)"

# --- control fields ---
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorlix ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$package_version" ] || fail "Version is '$(field Version)', not $package_version"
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
# The command on PATH is the launcher, the program lies in lib/vorlix, and
# the launcher's earlier name links to the command.
expect '^-rwx' usr/bin/vorlix
expect '^-rwx' usr/lib/vorlix/vorlix
expect '^-' usr/lib/vorlix/libvorlix_sounds.so # the reminders' sounds, loaded after the bar is up
expect '^l' usr/bin/vorlix-launcher
expect '^-' usr/share/man/man1/vorlix.1.gz
expect '^l' usr/share/man/man1/vorlix-launcher.1.gz
expect '^-' usr/share/doc/vorlix/copyright
expect '^-' usr/share/doc/vorlix/changelog.gz
expect '^-' usr/share/doc/vorlix/README.md
expect '^-' usr/share/doc/vorlix/docs/user-guide.md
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

# --- the unpacked package ---
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
[ "$(readlink "$tree/usr/bin/vorlix-launcher")" = vorlix ] || fail "usr/bin/vorlix-launcher does not link to vorlix"
[ "$(head -c 9 "$tree/usr/bin/vorlix")" = '#!/bin/sh' ] || fail "usr/bin/vorlix is not the launcher script"
copyright="$tree/usr/share/doc/vorlix/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+"
zcat "$tree/usr/share/man/man1/vorlix.1.gz" | grep -q "^\.TH VORLIX 1 .*\"Vorlix $version\"" ||
    fail "the manual page does not name Vorlix $version"
for entry in usr/share/applications/vorlix.desktop usr/share/vorlix/autostart/vorlix-autostart.desktop; do
    grep -qx 'TryExec=vorlix' "$tree/$entry" || fail "$entry has no TryExec=vorlix"
done
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
    "$tree/usr/share/metainfo/io.github.vorlix.Vorlix.metainfo.xml" || fail "the metainfo names no project_license"
# The installed command answers --help and --version, in a home of its own,
# and makes nothing there.
home="$work/home"
for option in --help --version; do
    rm -rf "$home" && mkdir -p "$home/cwd"
    if ! out="$(cd "$home/cwd" && env -i PATH="/usr/bin:/bin" HOME="$home" QT_QPA_PLATFORM=xcb \
        "$tree/usr/bin/vorlix" "$option" 2>&1)"; then
        fail "the package's vorlix $option failed: $out"
    fi
    [ "$(cd "$home" && find . | LC_ALL=C sort | tr '\n' ' ')" = ". ./cwd " ] ||
        fail "the package's vorlix $option made files: $(cd "$home" && find . -mindepth 1 | tr '\n' ' ')"
    case $option in
        --help) [ "$(head -n 1 <<<"$out")" = "Usage: vorlix [--help | --version]" ] || fail "vorlix --help said: $out" ;;
        --version) [ "$(head -n 1 <<<"$out")" = "Vorlix $version" ] || fail "vorlix --version said: $out" ;;
    esac
done

if [ "$failures" -ne 0 ]; then
    echo "check_deb: $failures check(s) failed; contents:" >&2
    cat "$work/contents" >&2
    exit 1
fi
echo "check_deb: OK ($(grep -c . "$work/contents") entries)"
