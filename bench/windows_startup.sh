#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of vorlix.exe under Wine against the minimal Qt Widgets program
# built the same way (MinGW, the same Qt for Windows, Release), each run from
# the launch of `wine` until the program, started with --exit-when-exposed,
# has its first window exposed and has exited. Both runs pay Wine's own
# process start the same way. Alternated runs after one warm-up each; the
# figure is the ratio of the medians. Then the start-up's stages inside
# vorlix.exe (bench_stages.exe, medians).
#
# The programs run in Wine's own Windows shell (a desktop with a taskbar and
# notification area), as on Windows. Without it Wine hands a tray icon to an
# X tray, and with none there its desktop process waits 2 s for the icon's
# X window to be withdrawn while the program waits in Shell_NotifyIcon: that
# wait, not the program, made most of the figure measured that way, which
# `--plain-desktop` gives again.
#
#   bench/windows_startup.sh [--plain-desktop] [runs]
#                              (after scripts/windows.sh --no-test)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shell=1
if [ "${1:-}" = --plain-desktop ]; then
    shell=0
    shift
fi
runs=${1:-10}
folder=$(find "$root/build-windows" -maxdepth 1 -type d -name 'vorlix-*-windows-x64' | head -n 1)
bench="$root/build-windows/build/bench"
[ -n "$folder" ] && [ -e "$bench/bench_minimal.exe" ] && [ -e "$bench/bench_stages.exe" ] \
    || { echo "run scripts/windows.sh first" >&2; exit 1; }

top=$(mktemp -d /tmp/vorlix-wine-bench.XXXXXX)
export WINEPREFIX="$top/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$top/display" >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$top"' EXIT
for _ in $(seq 50); do [ -s "$top/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$top/display")"
DISPLAY="" wineboot -i >/dev/null 2>&1
# Wine's desktop at the X screen's size (Xvfb's RandR output reads as
# disconnected), and its server kept up between runs, as a desktop keeps its
# services.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
if ((shell)); then
    # The size before the name: see tests/e2e/windows_wine.sh.
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /t REG_SZ /d 1920x1080 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d shell /f >/dev/null 2>&1
fi
wineserver -k || true
wineserver -w || true
wineserver -p || true

work="$top/vorlix"
cp -R "$folder" "$work"
cp "$bench/bench_minimal.exe" "$bench/bench_vorlix_main.exe" "$bench/bench_stages.exe" "$work/"
# The start reminder off, as on Linux: the figure is the bar's start-up.
printf '[General]\r\nis_show_BigWindow=false\r\ntargetDateTime=2099-06-30 00:00:00\r\n' >"$work/config.ini"
: >"$work/timelist"

time_run() { # <exe>: milliseconds from launch to exit
    local start end
    start=${EPOCHREALTIME/./}
    (cd "$work" && wine "$1" --exit-when-exposed >/dev/null 2>&1)
    end=${EPOCHREALTIME/./}
    echo $(((end - start) / 1000))
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

time_run bench_minimal.exe >/dev/null
time_run bench_vorlix_main.exe >/dev/null
minimal=() program=()
for ((i = 0; i < runs; i++)); do
    minimal+=("$(time_run bench_minimal.exe)")
    program+=("$(time_run bench_vorlix_main.exe)")
done
m=$(printf '%s\n' "${minimal[@]}" | median)
p=$(printf '%s\n' "${program[@]}" | median)
echo "minimal Qt program under Wine: median $m ms of ${minimal[*]}"
echo "vorlix.exe's main() under Wine: median $p ms of ${program[*]}"
awk -v p="$p" -v m="$m" 'BEGIN {printf "start-up under Wine, vorlix against the minimal program: %.2fx\n", p / m}'

# Stages: "stage <ms> <name>" lines of each run, the median of each name in
# the order they come.
for ((i = 0; i < runs; i++)); do
    (cd "$work" && wine bench_stages.exe 2>/dev/null | tr -d '\r') >"$top/stages-$i.txt"
done
echo "stages inside vorlix.exe (ms, median of $runs):"
awk '$1 == "stage" || $1 == "total" {
        name = ($1 == "total") ? "main() to the bar'"'"'s first frame" : substr($0, index($0, $3))
        if (!(name in seen)) { seen[name] = ++n; order[n] = name }
        v[name, ++c[name]] = $2
    }
    END {
        for (k = 1; k <= n; k++) {
            name = order[k]; m = c[name]
            for (i = 1; i <= m; i++) a[i] = v[name, i]
            for (i = 2; i <= m; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            med = (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
            printf "  %8.1f  %s\n", med, name
        }
    }' "$top"/stages-*.txt
