#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the portable Windows zip on Debian 12, and tests it under Wine.
#
#   scripts/windows.sh            build Qt for Windows (once), vorlix.exe, the
#                                 portable folder and its .zip, the setup
#                                 program and the MSI package, then run the
#                                 Windows tests under Wine
#   scripts/windows.sh --no-test  the same without the tests
#   scripts/windows.sh --qt-only  only make sure Qt for Windows is in the cache
#   scripts/windows.sh --ctest    what the test suite runs: the build and the
#                                 tests when Qt for Windows is in the cache,
#                                 else a plain "skipped" (exit 77)
#
# Qt for Windows is built from Debian's own Qt sources with Debian's MinGW-w64
# into a cache outside the repository, ${VORLIX_WINDOWS_CACHE} or
# ~/.cache/vorlix-windows, and reused while the Qt version and the options
# below stay the same. The first build takes about 85 minutes on two cores.
# The program is built into build-windows/ (Release).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${VORLIX_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlix-windows}
jobs=$(nproc)
triple=x86_64-w64-mingw32
toolchain="$root/packaging/windows/mingw-w64-x86_64.cmake"
# apt's configuration folder, where the deb-src entries are read and written
# (a throw-away one in the test of the source-fetching step).
apt_dir=${VORLIX_APT_DIR:-/etc/apt}
say() { printf '== %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs deb-src entries. They are derived from the machine's own
# Debian sources (the same URIs and suites), in a file of this script's own.
add_deb_src() {
    local list=$apt_dir/sources.list.d/vorlix-deb-src.sources
    [ -e "$list" ] && return 0
    local entries
    entries=$(python3 - "$apt_dir" <<'PY'
import glob, re, sys
apt = sys.argv[1]
out = []
def deb822(path):
    for stanza in re.split(r"\n\s*\n", open(path, encoding="utf-8", errors="replace").read()):
        fields, key = {}, None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0] in " \t" and key:
                fields[key] += " " + line.strip()
                continue
            key, _, value = line.partition(":")
            key = key.strip().lower()
            fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        yield fields
for path in sorted(glob.glob(apt + "/sources.list.d/*.sources")):
    for f in deb822(path):
        if "debian-archive-keyring" not in f.get("signed-by", "debian-archive-keyring"):
            continue
        lines = ["Types: deb-src", "URIs: " + f["uris"], "Suites: " + f["suites"],
                 "Components: " + f.get("components", "main")]
        if "signed-by" in f:
            lines.append("Signed-By: " + f["signed-by"])
        out.append("\n".join(lines))
for path in [apt + "/sources.list"] + sorted(glob.glob(apt + "/sources.list.d/*.list")):
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        continue
    for line in text.splitlines():
        m = re.match(r"\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)", line)
        if m and "debian" in m.group(2):
            out.append("Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s" % m.group(2, 3, 4))
print("\n\n".join(out))
PY
)
    [ -n "$entries" ] || { say "no Debian entry in the apt sources to derive deb-src from"; exit 1; }
    say "adding deb-src entries derived from the machine's apt sources ($list)"
    printf '%s\n' "$entries" | as_root tee "$list" >/dev/null
    as_root apt-get update -q >&2
}

fetch_source() { # <source package>; prints the unpacked folder
    local package=$1 dir
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-$qt_version*" 2>/dev/null | head -1)
    if [ -z "$dir" ]; then
        # Only the folder may reach standard output: the caller reads it.
        add_deb_src >&2
        mkdir -p "$cache/src"
        (cd "$cache/src" && apt-get source -q "$package" >&2)
        dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-$qt_version*" | head -1)
    fi
    [ -n "$dir" ] || { say "could not fetch the source of $package $qt_version"; exit 1; }
    printf '%s\n' "$dir"
}

# Sourced (the test of the source-fetching step sources this file with its own
# apt folder, cache and stub apt-get): the functions above only.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

mode=all
case "${1:-}" in
    "") ;;
    --no-test) mode=no-test ;;
    --qt-only) mode=qt-only ;;
    --test-only) mode=test-only ;;
    --ctest) mode=ctest ;;
    *) echo "usage: scripts/windows.sh [--no-test | --qt-only | --test-only | --ctest]" >&2; exit 2 ;;
esac

# ------------------------------------------------------------ Qt for Windows
if ! command -v $triple-g++-posix >/dev/null; then
    if [ "$mode" = ctest ]; then
        echo "SKIPPED: the Windows build and its tests under Wine need MinGW-w64 and Qt for Windows;" \
            "neither is installed (scripts/windows.sh installs and builds them, once)."
        exit 77
    fi
    "$root/scripts/setup.sh" >&2
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends g++-mingw-w64-x86-64-posix >&2
fi
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/[+~-].*//')
# Everything that changes the built Qt goes into its key: a change of version
# or options builds a new tree beside the old one.
qtbase_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_testlib=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_openssl=OFF -DFEATURE_sql_sqlite=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
)
qt_key=$(printf '%s\n' "$qt_version" "${qtbase_options[@]}" "$(cat "$toolchain")" \
    "$(x86_64-w64-mingw32-g++-posix -dumpversion)" "multimedia-1" | sha256sum | cut -c1-12)
qt_prefix="$cache/qt-$qt_version-mingw-$qt_key"

if [ "$mode" = ctest ] && [ ! -e "$qt_prefix/.complete" ]; then
    echo "SKIPPED: the Windows build and its tests under Wine need Qt for Windows in the cache" \
        "($qt_prefix), which is not there; scripts/windows.sh builds it once (about 85 minutes)."
    exit 77
fi

# ------------------------------------------------------------ packages
# Every step's own output goes to standard error (or a log): standard output
# carries only what the script itself reports.
"$root/scripts/setup.sh" >&2
# qt6-shadertools-dev brings the host's shader baker, which building Qt
# Multimedia for Windows needs.
packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 zip nsis dpkg-dev perl python3
    qt6-shadertools-dev)
# The MSI package: wixl builds it, msibuild and msiinfo (msitools) finish
# and read it.
packages+=(wixl msitools)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    say "installing: ${missing[*]}"
    as_root apt-get update -q >&2
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

# Qt Multimedia's Windows code names a few system headers with capitals, and
# its find module looks for import libraries with capitals; MinGW ships them
# in lower case and Linux's file system tells the difference.
case_aliases() {
    local dir="$cache/case-aliases"
    mkdir -p "$dir"
    local name
    for name in Dbt.h Functiondiscoverykeys_devpkey.h InitGuid.h Mferror.h Mfreadwrite.h Wmcodecdsp.h; do
        local lower=/usr/$triple/include/${name,,}
        [ -e "$lower" ] && ln -sfn "$lower" "$dir/$name"
    done
    printf '%s\n' "$dir"
}

build_qt() {
    if [ -e "$qt_prefix/.complete" ]; then
        say "Qt $qt_version for Windows: $qt_prefix (cached)"
        return 0
    fi
    local started=$SECONDS
    say "building Qt $qt_version for Windows into $qt_prefix (long: about 85 minutes on two cores)"
    local base shader media aliases
    base=$(fetch_source qt6-base)
    shader=$(fetch_source qt6-shadertools)
    media=$(fetch_source qt6-multimedia)
    aliases=$(case_aliases)
    # QSoundEffect needs the module's own Windows audio, not its media-player
    # plugin, which needs Qt Concurrent and more header aliases; leave it out.
    sed -i 's/^\( *\)add_subdirectory(windows)/\1# add_subdirectory(windows)  # left out by vorlix/' \
        "$media/src/plugins/multimedia/CMakeLists.txt"

    local work="$cache/build-$qt_key"
    mkdir -p "$work"
    if [ ! -e "$qt_prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] || [ ! -e "$work/qtbase.done" ]; then
        cmake -S "$base" -B "$work/qtbase" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            "${qtbase_options[@]}" >"$work/qtbase-configure.log" 2>&1 \
            || { tail -60 "$work/qtbase-configure.log" >&2; exit 1; }
        nice cmake --build "$work/qtbase" --parallel "$jobs" >"$work/qtbase-build.log" 2>&1 \
            || { grep -B2 -A12 -m3 'error' "$work/qtbase-build.log" >&2; exit 1; }
        cmake --install "$work/qtbase" >"$work/qtbase-install.log" 2>&1
        touch "$work/qtbase.done"
    fi
    say "qtbase done after $((SECONDS - started)) s"

    local module src
    for module in shadertools multimedia; do
        [ -e "$work/$module.done" ] && continue
        src=$shader
        [ $module = multimedia ] && src=$media
        local extra=()
        if [ $module = multimedia ]; then
            extra=(-DCMAKE_CXX_FLAGS="-I$aliases"
                -DWMF_MF_LIBRARY=/usr/$triple/lib/libmf.a
                -DWMF_MFUUID_LIBRARY=/usr/$triple/lib/libmfuuid.a
                -DWMF_MFPLAT_LIBRARY=/usr/$triple/lib/libmfplat.a
                -DWMF_MFCORE_LIBRARY=/usr/$triple/lib/libmfcore.a
                -DWMF_PROPSYS_LIBRARY=/usr/$triple/lib/libpropsys.a
                -DFEATURE_ffmpeg=OFF -DFEATURE_gstreamer=OFF -DFEATURE_spatialaudio=OFF
                -DFEATURE_spatialaudio_quick3d=OFF)
        fi
        mkdir -p "$work/$module"
        (cd "$work/$module" && "$qt_prefix/bin/qt-configure-module" "$src" -- "${extra[@]}") \
            >"$work/$module-configure.log" 2>&1 || { tail -60 "$work/$module-configure.log" >&2; exit 1; }
        nice cmake --build "$work/$module" --parallel "$jobs" >"$work/$module-build.log" 2>&1 \
            || { grep -B2 -A12 -m3 'error' "$work/$module-build.log" >&2; exit 1; }
        cmake --install "$work/$module" >"$work/$module-install.log" 2>&1
        touch "$work/$module.done"
        say "$module done after $((SECONDS - started)) s"
    done
    echo "built in $((SECONDS - started)) s on $(nproc) cores, $(date -u +%F)" >"$qt_prefix/.complete"
    say "Qt for Windows built in $((SECONDS - started)) s"
}

if [ "$mode" != test-only ] && [ "$mode" != ctest ]; then
    build_qt
fi
[ "$mode" = qt-only ] && exit 0

# ------------------------------------------------------------ the program
out="$root/build-windows"
# The MSI package's upgrade code: the same for every version, for ever. The
# setup program looks for an install from the package by it.
msi_upgrade_code="{2113ADE1-E52B-4F2F-9B5C-AA767DEFF4AC}"
# The one version (top-level CMakeLists.txt), as the configured build gives it
# to the setup program.
version_file="$out/build/packaging/windows/version.nsh"

build_program() {
    say "building vorlix.exe (Release)"
    mkdir -p "$out"
    # No qt-cmake: its toolchain remembers where the Qt build's toolchain file
    # was, and this repository may have moved since.
    cmake -S "$root" -B "$out/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_BUILD_TYPE=Release -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=ON \
        >"$out/configure.log" 2>&1 || { tail -40 "$out/configure.log" >&2; exit 1; }
    # The start-up benchmarks come along for bench/windows_startup.sh.
    cmake --build "$out/build" --parallel "$jobs" --target vorlix vorlix_translations bench_minimal \
        bench_vorlix_main bench_stages vorlix_windows_checks vorlix_windows_policy_checks >"$out/build.log" 2>&1 \
        || { grep -B2 -A12 -m5 'error' "$out/build.log" >&2; exit 1; }
}

# The DLLs a PE file imports that are found in `dirs`; the rest are Windows' own.
imports() {
    "$triple-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'
}
dll_dirs=("$qt_prefix/bin"
    "$(dirname "$("$triple-g++-posix" -print-file-name=libstdc++-6.dll)")"
    "$(dirname "$("$triple-g++-posix" -print-file-name=libwinpthread-1.dll)")")
find_dll() {
    local dir
    for dir in "${dll_dirs[@]}"; do
        [ -e "$dir/$1" ] && { printf '%s\n' "$dir/$1"; return 0; }
    done
    # Windows matches names without regard to case.
    for dir in "${dll_dirs[@]}"; do
        find "$dir" -maxdepth 1 -iname "$1" -print -quit | grep . && return 0
    done
    return 1
}

package() {
    say "laying out $folder"
    rm -rf "$folder" "$out/$name.zip"
    mkdir -p "$folder/lang" "$folder/sound"
    cp "$out/build/vorlix.exe" "$folder/"
    cp "$out/build/run/lang/"*.qm "$folder/lang/"
    cp "$root/sound/"*.wav "$folder/sound/"
    # Plugins Qt loads by folder name beside the program: the platform, the
    # native style, and the multimedia back-end when the module has one.
    local plugin
    for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll multimedia/windowsmediaplugin.dll; do
        if [ -e "$qt_prefix/plugins/$plugin" ]; then
            mkdir -p "$folder/$(dirname "$plugin")"
            cp "$qt_prefix/plugins/$plugin" "$folder/$plugin"
        fi
    done
    # Follow the imports of every file laid out until nothing new is needed.
    local queue=("$folder/vorlix.exe" "$folder"/*/*.dll) file dll path
    while ((${#queue[@]})); do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        for dll in $(imports "$file"); do
            [ -e "$folder/$dll" ] && continue
            path=$(find_dll "$dll") || continue
            cp "$path" "$folder/$dll"
            queue+=("$folder/$dll")
        done
    done
    "$triple-strip" --strip-unneeded "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
    # The license beside the program, with Windows' line ends for Notepad.
    sed 's/$/\r/' "$root/LICENSE" >"$folder/LICENSE.txt"
    # The Group Policy templates (vorlix.admx, en-US and zh-CN vorlix.adml):
    # in the folder, so in the zip and both installers, and in a zip of their
    # own for the domain's PolicyDefinitions.
    mkdir -p "$folder/policy"
    cp -r "$root/packaging/windows/policy/." "$folder/policy/"
    (cd "$out" && zip -q -r -9 "$name.zip" "$name")
    say "$out/$name.zip: $(du -k "$out/$name.zip" | cut -f1) KiB"
    rm -f "$out/vorlix-$version-policy-templates.zip"
    (cd "$root/packaging/windows" && zip -q -r -9 "$out/vorlix-$version-policy-templates.zip" policy)
    say "$out/vorlix-$version-policy-templates.zip"
}

# The per-user setup program beside the zip (packaging/windows/vorlix.nsi):
# every file of the portable folder goes in, and the uninstaller removes
# exactly those.
installer() {
    local setup="$out/vorlix-$version-setup.exe" files="$out/installer-files.nsh" dir file
    say "building $setup"
    {
        echo '!macro VORLIX_INSTALL_FILES'
        while IFS= read -r dir; do
            printf '    SetOutPath "$INSTDIR%s"\n' "$(windows_path "${dir#"$folder"}")"
            find "$dir" -maxdepth 1 -type f | LC_ALL=C sort | while IFS= read -r file; do
                printf '    File "%s"\n' "$file"
            done
        done < <(find "$folder" -type d | LC_ALL=C sort)
        echo '!macroend'
        echo '!macro VORLIX_UNINSTALL_FILES'
        find "$folder" -type f | LC_ALL=C sort | while IFS= read -r file; do
            printf '    Delete "$INSTDIR%s"\n' "$(windows_path "${file#"$folder"}")"
        done
        # Deepest first, each only when empty.
        find "$folder" -mindepth 1 -type d | LC_ALL=C sort -r | while IFS= read -r dir; do
            printf '    RMDir "$INSTDIR%s"\n' "$(windows_path "${dir#"$folder"}")"
        done
        echo '!macroend'
    } >"$files"
    rm -f "$setup"
    (cd "$root/packaging/windows" && makensis -V2 -DVERSION_FILE="$version_file" -DLICENSE="$folder/LICENSE.txt" \
        -DFILES="$files" -DSIZE_KB="$(du -sk "$folder" | cut -f1)" -DOUTFILE="$setup" \
        -DMSI_UPGRADE_CODE="$msi_upgrade_code" vorlix.nsi) >"$out/installer.log" 2>&1 \
        || { tail -30 "$out/installer.log" >&2; exit 1; }
    say "$setup: $(du -k "$setup" | cut -f1) KiB"
}
# The MSI package for everyone on a computer, for deployment tools that take
# only MSI (packaging/windows/vorlix_msi.py): the portable folder's files, the
# marker "all-users" and the shortcuts of all users; its .wxs stays beside it.
msi_package() {
    local msi="$out/vorlix-$version.msi"
    say "building $msi"
    python3 "$root/packaging/windows/vorlix_msi.py" --folder "$folder" --version "$msi_version" \
        --upgrade-code "$msi_upgrade_code" --marker "$root/packaging/windows/all-users" \
        --icon "$root/packaging/windows/vorlix.ico" --out "$msi" >"$out/msi.log" 2>&1 \
        || { tail -30 "$out/msi.log" >&2; exit 1; }
    say "$msi: $(du -k "$msi" | cut -f1) KiB"
}
# /a/b as NSIS writes a path below $INSTDIR: \a\b.
windows_path() { printf '%s' "${1//\//\\}"; }

if [ "$mode" != test-only ]; then
    [ -e "$qt_prefix/.complete" ] || { say "Qt for Windows is not built"; exit 1; }
    build_program
fi
version=$(sed -n 's/^!define VERSION "\(.*\)"$/\1/p' "$version_file" 2>/dev/null)
[ -n "$version" ] || { say "no version in $version_file: the program was not configured"; exit 1; }
# Windows Installer takes numbers only (major.minor.build).
msi_version=$(sed -n 's/^!define VERSION_NUMBERS "\([0-9]*\.[0-9]*\.[0-9]*\).*"$/\1/p' "$version_file" 2>/dev/null)
name="vorlix-$version-windows-x64"
folder="$out/$name"
if [ "$mode" != test-only ]; then
    package
    installer
    msi_package
fi
[ "$mode" = no-test ] && exit 0

# ------------------------------------------------------------ tests under Wine
# The portable folder in Wine's own Windows shell, every tray step included.
wine_run=0
bash "$root/tests/e2e/windows_wine.sh" "$folder" || wine_run=$?
((wine_run == 77)) && exit 77

# The setup program, whatever the run above gave: install, start from its
# shortcut, upgrade, uninstall.
setup_run=0
bash "$root/tests/e2e/windows_installer.sh" "$out/vorlix-$version-setup.exe" "$folder" || setup_run=$?
# The file writes and the channel's names as the Windows build does them.
checks_run=0
bash "$root/tests/e2e/windows_checks.sh" "$out/build/vorlix_windows_checks.exe" "$folder" || checks_run=$?
# Both installs for everyone on the computer: /ALLUSERS and the MSI package.
all_users_run=0
bash "$root/tests/e2e/windows_all_users.sh" "$out/vorlix-$version-setup.exe" "$out/vorlix-$version.msi" "$folder" \
    || all_users_run=$?
# The administrator's settings from the registry: values written with reg add.
policy_run=0
bash "$root/tests/e2e/windows_policy.sh" "$out/build/vorlix_windows_policy_checks.exe" "$folder" || policy_run=$?
((wine_run == 0 && setup_run == 0 && checks_run == 0 && all_users_run == 0 && policy_run == 0)) || exit 1
