#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's file writes and channel names under Wine: runs the
# checks program (tests/windows_checks.cpp) in an empty folder of a fresh
# prefix, with the portable folder's DLLs beside it, and shows its lines.
#
#   windows_checks.sh <vorlix_windows_checks.exe> <portable folder>
#
# Exit 0: passed; 1: failed; 77: skipped because Wine is missing.

set -uo pipefail

if (($# != 2)); then
    echo "usage: $0 <vorlix_windows_checks.exe> <portable folder>" >&2
    exit 2
fi
checks=$(realpath -e "$1") || { echo "FAIL: no checks program at '$1'"; exit 1; }
portable=$(realpath -e "$2") || { echo "FAIL: no portable folder at '$2'"; exit 1; }
for tool in wine wineserver wineboot; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: missing $tool (scripts/windows.sh installs it)"; exit 77; }
done

top=$(mktemp -d /tmp/vorlix-wine-checks.XXXXXX)
cleanup() {
    WINEPREFIX="$top/prefix" timeout 20 wineserver -k 2>/dev/null
    rm -rf "$top"
}
trap cleanup EXIT
export WINEPREFIX="$top/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

echo "== The file writes and the channel's names under Wine"
DISPLAY="" timeout 120 wineboot -i >"$top/wine.out" 2>&1 || { echo "FAIL: wineboot could not make a prefix"; exit 1; }
mkdir "$top/work" "$top/bin"
cp "$checks" "$top/bin/"
cp "$portable"/*.dll "$top/bin/"
rc=0
(cd "$top/work" && DISPLAY="" timeout 120 wine "$top/bin/$(basename "$checks")" >"$top/checks.out" 2>>"$top/wine.out") \
    || rc=$?
tr -d '\r' <"$top/checks.out" | sed 's/^/   /'
((rc == 0)) || { echo "FAIL: $rc check(s) failed"; tail -5 "$top/wine.out" | sed 's/^/   | /'; exit 1; }
echo "PASS: the file writes and the channel's names under Wine"
