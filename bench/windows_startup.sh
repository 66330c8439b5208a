#!/usr/bin/env bash
# Start-up of vorlix.exe under Wine against the minimal Qt Widgets program
# built the same way (MinGW, the same Qt for Windows, Release), each run from
# the launch of `wine` until the program, started with --exit-when-exposed,
# has its first window exposed and has exited. Both runs pay Wine's own
# process start the same way. Alternated runs after one warm-up each; the
# figure is the ratio of the medians.
#
#   bench/windows_startup.sh [runs]      (after scripts/windows.sh --no-test)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-10}
folder=$(find "$root/build-windows" -maxdepth 1 -type d -name 'vorlix-*-windows-x64' | head -n 1)
bench="$root/build-windows/build/bench"
[ -n "$folder" ] && [ -e "$bench/bench_minimal.exe" ] || { echo "run scripts/windows.sh first" >&2; exit 1; }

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
wineserver -k || true
wineserver -w || true
wineserver -p || true

work="$top/vorlix"
cp -R "$folder" "$work"
cp "$bench/bench_minimal.exe" "$bench/bench_vorlix_main.exe" "$work/"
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
