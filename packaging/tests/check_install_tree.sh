#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build tree into a scratch DESTDIR with prefix /usr and checks what
# lands there, then runs the installed command (docs/testing.md, "install_tree").
#
# Usage: check_install_tree.sh BUILD_DIR VERSION PACKAGE_VERSION [QM_FILE_NAME...]
#   VERSION is the program's (1.2.3-Beta.4), PACKAGE_VERSION the packages'
#   spelling of it (1.2.3~beta.4).
# Exit status: 0 all good, 77 a tool is missing (test skipped), 1 a check failed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_root="$(cd "$here/../.." && pwd)"

skip() { echo "check_install_tree: SKIP: $*"; exit 77; }
failures=0
fail() { echo "check_install_tree: FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "check_install_tree: ok: $*"; }

[ $# -ge 3 ] || { echo "usage: $0 BUILD_DIR VERSION PACKAGE_VERSION [QM_FILE_NAME...]" >&2; exit 2; }
build_dir="$1"
version="$2"
package_version="$3"
shift 3
qm_names=("$@")

command -v cmake >/dev/null 2>&1 || skip "no cmake"
command -v python3 >/dev/null 2>&1 || skip "no python3"
[ -f "$build_dir/cmake_install.cmake" ] || { echo "check_install_tree: $build_dir is not a configured build tree" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"

if ! DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "check_install_tree: FAIL: cmake --install failed" >&2
    exit 1
fi
usr="$root/usr"

# --- files ---
check_executable() {
    if [ -f "$1" ] && [ -x "$1" ]; then ok "${1#"$root"} is executable"; else fail "${1#"$root"} missing or not executable"; fi
}
check_file() {
    if [ -f "$1" ] && [ -s "$1" ]; then ok "${1#"$root"}"; else fail "${1#"$root"} missing or empty"; fi
}

# The command on PATH is the launcher; the program lies in lib/vorlix; the
# launcher's earlier name is a link to the command.
check_executable "$usr/bin/vorlix"
check_executable "$usr/lib/vorlix/vorlix"
# The reminders' sounds are a module the program loads after the bar is up.
check_file "$usr/lib/vorlix/libvorlix_sounds.so"
if [ "$(head -c 9 "$usr/bin/vorlix" 2>/dev/null)" = '#!/bin/sh' ]; then
    ok "/usr/bin/vorlix is the launcher script"
else
    fail "/usr/bin/vorlix is not the launcher script"
fi
if [ -L "$usr/bin/vorlix-launcher" ] && [ "$(readlink "$usr/bin/vorlix-launcher")" = vorlix ]; then
    ok "/usr/bin/vorlix-launcher links to vorlix"
else
    fail "/usr/bin/vorlix-launcher is no link to vorlix"
fi

for qm in "${qm_names[@]}"; do
    check_file "$usr/share/vorlix/lang/$qm"
done
if [ ${#qm_names[@]} -eq 0 ]; then
    echo "check_install_tree: note: no translation files named, none checked"
fi

for wav in countdown.wav heartbeat.wav; do
    if cmp -s "$source_root/sound/$wav" "$usr/share/vorlix/sound/$wav"; then
        ok "/usr/share/vorlix/sound/$wav"
    else
        fail "/usr/share/vorlix/sound/$wav missing or not the file from sound/"
    fi
done

desktop="$usr/share/applications/vorlix.desktop"
autostart="$usr/share/vorlix/autostart/vorlix-autostart.desktop"
metainfo="$usr/share/metainfo/io.github.vorlix.Vorlix.metainfo.xml"
check_file "$desktop"
check_file "$autostart"
check_file "$metainfo"
for entry in "$desktop" "$autostart"; do
    [ -f "$entry" ] || continue
    grep -qx 'Exec=vorlix' "$entry" || fail "${entry#"$root"} does not start vorlix"
    # A removed program leaves an entry that starts nothing.
    grep -qx 'TryExec=vorlix' "$entry" || fail "${entry#"$root"} has no TryExec=vorlix"
    grep -qx 'Icon=vorlix' "$entry" || fail "${entry#"$root"} does not use the vorlix icon"
done
if [ -f "$metainfo" ]; then
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
        fail "the metainfo names no project_license GPL-3.0-or-later"
    grep -q "<release version=\"$package_version\"" "$metainfo" ||
        fail "the metainfo's release is not $package_version"
fi

# --- manual page and documentation ---
man_page="$usr/share/man/man1/vorlix.1.gz"
check_file "$man_page"
if [ -L "$usr/share/man/man1/vorlix-launcher.1.gz" ] &&
    [ "$(readlink "$usr/share/man/man1/vorlix-launcher.1.gz")" = vorlix.1.gz ]; then
    ok "/usr/share/man/man1/vorlix-launcher.1.gz links to vorlix.1.gz"
else
    fail "/usr/share/man/man1/vorlix-launcher.1.gz is no link to vorlix.1.gz"
fi
if [ -f "$man_page" ]; then
    gzip -t "$man_page" || fail "the manual page is no gzip file"
    zcat "$man_page" | grep -q "^\.TH VORLIX 1 .*\"Vorlix $version\"" ||
        fail "the manual page's title does not name Vorlix $version"
    # -k: preconv reads the UTF-8 text, as man does.
    if command -v groff >/dev/null 2>&1; then
        if out="$(zcat "$man_page" | LC_ALL=C.UTF-8 groff -k -man -ww -z -Tutf8 2>&1)" && [ -z "$out" ]; then
            ok "groff reads the manual page without a warning"
        else
            fail "groff on the manual page: $out"
        fi
    else
        echo "check_install_tree: note: groff not installed, manual page not formatted"
    fi
fi
doc="$usr/share/doc/vorlix"
check_file "$doc/README.md"
check_file "$doc/docs/user-guide.md"
check_file "$doc/changelog.gz"
check_file "$doc/copyright"
if [ -f "$doc/changelog.gz" ] && ! zcat "$doc/changelog.gz" | cmp -s - "$source_root/CHANGELOG.md"; then
    fail "changelog.gz is not CHANGELOG.md"
fi
if [ -f "$doc/copyright" ]; then
    [ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "the copyright file is not in the machine-readable format"
    grep -qx 'License: GPL-3+' "$doc/copyright" || fail "the copyright file names no GPL-3+"
    grep -q '/usr/share/common-licenses/GPL-3' "$doc/copyright" || fail "the copyright file does not point at GPL-3"
fi

# Icon sizes are read from the PNG header, so no image tool is needed.
icon_sizes="$(python3 - "$usr/share/icons/hicolor" <<'EOF'
import struct, sys, os
base = sys.argv[1]
for n in (16, 24, 32, 48, 64, 128, 256, 512):
    path = os.path.join(base, "%dx%d" % (n, n), "apps", "vorlix.png")
    try:
        with open(path, "rb") as f:
            head = f.read(26)
    except OSError:
        print("%d missing" % n)
        continue
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        print("%d not-png" % n)
        continue
    w, h = struct.unpack(">II", head[16:24])
    depth, colour = head[24], head[25]
    good = (w, h, depth, colour) == (n, n, 8, 6)  # 8-bit RGBA
    print("%d %s %dx%d depth %d colour-type %d" % (n, "ok" if good else "bad", w, h, depth, colour))
EOF
)"
while read -r n verdict rest; do
    if [ "$verdict" = ok ]; then ok "hicolor ${n}x${n} icon ($rest)"; else fail "hicolor ${n}x${n} icon: $verdict $rest"; fi
done <<<"$icon_sizes"
check_file "$usr/share/icons/hicolor/scalable/apps/vorlix.svg"

# --- validators, when installed ---
if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in "$desktop" "$autostart"; do
        [ -f "$entry" ] || continue
        if out="$(desktop-file-validate "$entry" 2>&1)"; then
            ok "desktop-file-validate ${entry#"$root"}${out:+ ($(echo "$out" | grep -c .) hints)}"
        else
            fail "desktop-file-validate ${entry#"$root"}: $out"
        fi
    done
else
    echo "check_install_tree: note: desktop-file-validate not installed, not run"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    if [ -f "$metainfo" ]; then
        if out="$(appstreamcli validate --no-net "$metainfo" 2>&1)"; then
            ok "appstreamcli validate --no-net"
        else
            fail "appstreamcli validate: $out"
        fi
    fi
else
    echo "check_install_tree: note: appstreamcli not installed, not run"
fi

# --- the launcher, run for real against a stub program ---
# A scratch prefix laid out like the installed one, with the installed
# launcher and a stub in place of the program that reports where and how it
# was started.
fake="$work/prefix"
mkdir -p "$fake/bin" "$fake/lib/vorlix" "$fake/share/vorlix/lang" "$fake/share/vorlix/sound"
cp "$usr/bin/vorlix" "$fake/bin/vorlix-launcher"
cat >"$fake/lib/vorlix/vorlix" <<'EOF'
#!/bin/sh
{
    echo "pwd=$(pwd -P)"
    echo "argc=$#"
    echo "args=$*"
    echo "platform=${QT_QPA_PLATFORM-unset}"
} >started
EOF
chmod +x "$fake/lib/vorlix/vorlix" "$fake/bin/vorlix-launcher"
fake="$(cd "$fake" && pwd -P)"

# run_launcher LAUNCHER VAR=VALUE...: runs it with a clean environment.
run_launcher() {
    local launcher="$1"
    shift
    env -i PATH="/usr/bin:/bin" "$@" "$launcher" --some-option extra-argument
}
report_value() { # file key
    sed -n "s/^$2=//p" "$1"
}
expect_start() { # label workdir platform
    local label="$1" dir="$2" platform="$3" report="$2/started"
    if [ ! -f "$report" ]; then
        fail "launcher ($label): the program did not start in $dir"
        return
    fi
    [ "$(report_value "$report" pwd)" = "$(cd "$dir" && pwd -P)" ] ||
        fail "launcher ($label): started in $(report_value "$report" pwd), expected $dir"
    [ "$(report_value "$report" argc)" = 0 ] ||
        fail "launcher ($label): passed $(report_value "$report" argc) arguments to the program"
    [ "$(report_value "$report" platform)" = "$platform" ] ||
        fail "launcher ($label): QT_QPA_PLATFORM is $(report_value "$report" platform), expected $platform"
    rm -f "$report"
}
expect_link() { # label dir name
    local target
    if [ -L "$2/$3" ] && target="$(readlink "$2/$3")" && [ "$target" = "$fake/share/vorlix/$3" ]; then
        :
    else
        fail "launcher ($1): $2/$3 is not a link to $fake/share/vorlix/$3"
    fi
}

xdg="$work/xdg"
wd="$xdg/vorlix"
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="$xdg" ||
    fail "launcher (first start) exited with $?"
expect_start "first start" "$wd" unset
expect_link "first start" "$wd" lang
expect_link "first start" "$wd" sound
ok "launcher: first start makes $wd with lang and sound links, no arguments passed"

# A link left by an installation that has gone away is renewed.
rm "$wd/lang"
ln -s /nonexistent/vorlix/lang "$wd/lang"
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="$xdg" ||
    fail "launcher (stale link) exited with $?"
expect_start "stale link" "$wd" unset
expect_link "stale link" "$wd" lang
ok "launcher: stale link replaced"

# A real directory of the user's is never touched.
rm "$wd/sound"
mkdir "$wd/sound"
echo mine >"$wd/sound/own.wav"
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="$xdg" 2>/dev/null ||
    fail "launcher (user directory) exited with $?"
expect_start "user directory" "$wd" unset
if [ -d "$wd/sound" ] && [ ! -L "$wd/sound" ] && [ "$(cat "$wd/sound/own.wav")" = mine ]; then
    ok "launcher: keeps a real sound directory of the user"
else
    fail "launcher (user directory): $wd/sound was changed"
fi

# Without XDG_DATA_HOME (or with a relative one) the default is ~/.local/share.
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" ||
    fail "launcher (default data home) exited with $?"
expect_start "default data home" "$work/home/.local/share/vorlix" unset
expect_link "default data home" "$work/home/.local/share/vorlix" lang
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="relative/dir" ||
    fail "launcher (relative XDG_DATA_HOME) exited with $?"
expect_start "relative XDG_DATA_HOME" "$work/home/.local/share/vorlix" unset
ok "launcher: falls back to ~/.local/share/vorlix"

# Wayland with XWayland: the program goes through xcb; Wayland alone, or a
# platform chosen by the user, is left as it is.
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="$xdg" \
    WAYLAND_DISPLAY=wayland-0 DISPLAY=:0 || fail "launcher (wayland + X) exited with $?"
expect_start "wayland + X" "$wd" xcb
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="$xdg" \
    WAYLAND_DISPLAY=wayland-0 || fail "launcher (wayland only) exited with $?"
expect_start "wayland only" "$wd" unset
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="$xdg" \
    DISPLAY=:0 || fail "launcher (X only) exited with $?"
expect_start "X only" "$wd" unset
run_launcher "$fake/bin/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="$xdg" \
    WAYLAND_DISPLAY=wayland-0 DISPLAY=:0 QT_QPA_PLATFORM=wayland ||
    fail "launcher (platform chosen) exited with $?"
expect_start "platform chosen" "$wd" wayland
ok "launcher: QT_QPA_PLATFORM=xcb only under Wayland with an X display"

# Started through a symlink elsewhere, and through PATH, it still finds its prefix.
mkdir -p "$work/elsewhere"
ln -s "$fake/bin/vorlix-launcher" "$work/elsewhere/vorlix-launcher"
run_launcher "$work/elsewhere/vorlix-launcher" HOME="$work/home" XDG_DATA_HOME="$xdg" ||
    fail "launcher (via symlink) exited with $?"
expect_start "via symlink" "$wd" unset
expect_link "via symlink" "$wd" lang
(cd "$work" && env -i PATH="$work/elsewhere:/usr/bin:/bin" HOME="$work/home" XDG_DATA_HOME="$xdg" \
    vorlix-launcher) || fail "launcher (via PATH) exited with $?"
expect_start "via PATH" "$wd" unset
ok "launcher: finds its prefix through a symlink and through PATH"

# --help and --version go straight to the program, with nothing prepared.
for option in --help -h --version; do
    answer="$work/answer"
    rm -rf "$answer" && mkdir -p "$answer"
    (cd "$answer" && env -i PATH="/usr/bin:/bin" HOME="$work/fresh-home" XDG_DATA_HOME="$work/fresh-data" \
        "$fake/bin/vorlix-launcher" "$option") || fail "launcher ($option) exited with $?"
    [ "$(report_value "$answer/started" args)" = "$option" ] ||
        fail "launcher ($option): the program got '$(report_value "$answer/started" args 2>/dev/null)'"
    if [ -e "$work/fresh-home" ] || [ -e "$work/fresh-data" ]; then
        fail "launcher ($option): made a working directory"
    fi
done
ok "launcher: --help, -h and --version go to the program, nothing made"

# --- the installed command, for real: it answers and touches nothing ---
quiet="$work/quiet"
for option in --help --version; do
    rm -rf "$quiet" && mkdir -p "$quiet/cwd" "$quiet/home" "$quiet/tmp" "$quiet/runtime"
    chmod 700 "$quiet/runtime"
    before="$(cd "$quiet" && find . | LC_ALL=C sort)"
    if ! out="$(cd "$quiet/cwd" && env -i PATH="/usr/bin:/bin" HOME="$quiet/home" TMPDIR="$quiet/tmp" \
        XDG_RUNTIME_DIR="$quiet/runtime" QT_QPA_PLATFORM=xcb "$usr/bin/vorlix" "$option" 2>&1)"; then
        fail "vorlix $option failed: $out"
    fi
    after="$(cd "$quiet" && find . | LC_ALL=C sort)"
    [ "$before" = "$after" ] ||
        fail "vorlix $option touched files: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
    case $option in
        --help) [ "$(head -n 1 <<<"$out")" = "Usage: vorlix [--help | --version]" ] ||
            fail "vorlix --help said: $(head -n 3 <<<"$out")" ;;
        --version) [ "$(head -n 1 <<<"$out")" = "Vorlix $version" ] ||
            fail "vorlix --version said: $(head -n 3 <<<"$out")" ;;
    esac
done
ok "the installed vorlix answers --help and --version (Vorlix $version) and touches no file"

if [ "$failures" -ne 0 ]; then
    echo "check_install_tree: $failures check(s) failed" >&2
    exit 1
fi
echo "check_install_tree: OK"
