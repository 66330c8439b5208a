#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The administrator's settings from the registry under Wine: values written
# with `wine reg add` under HKLM and HKCU\SOFTWARE\Policies\Vorlix (good ones
# of every registry type, broken ones, one the program does not know), then
#   - the checks program (tests/windows_policy_checks.cpp) reads them, builds
#     the program's object and checks the values in force, the locked
#     controls, the log's lines, the password and config.ini after a save;
#   - the real vorlix.exe, started in a copy of the portable folder, logs the
#     keys from the policy and the broken ones at its start.
#
#   windows_policy.sh <vorlix_windows_policy_checks.exe> <portable folder>
#
# Exit 0: passed; 1: failed; 77: skipped because Wine is missing.
#
# What Wine cannot show: real Group Policy processing (gpupdate, the policy
# editor and the ADMX templates writing these values, precedence between
# GPOs, SCCM or Intune pushing them), the ACLs that keep users from writing
# the Policies keys on Windows, UAC, and the 32-bit registry view.

set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The programs' windows go to an Xvfb screen of their own (Qt's offscreen
# platform does not start under Wine).
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$here/x_session.sh" || exit 1
SCREEN_W=1280 SCREEN_H=800

if (($# != 2)); then
    echo "usage: $0 <vorlix_windows_policy_checks.exe> <portable folder>" >&2
    exit 2
fi
checks=$(realpath -e "$1") || { echo "FAIL: no checks program at '$1'"; exit 1; }
portable=$(realpath -e "$2") || { echo "FAIL: no portable folder at '$2'"; exit 1; }
for tool in wine wineserver wineboot python3 Xvfb; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: missing $tool (scripts/windows.sh installs it)"; exit 77; }
done

top=$(mktemp -d /tmp/vorlix-wine-policy.XXXXXX)
cleanup() {
    WINEPREFIX="$top/prefix" timeout 20 wineserver -k 2>/dev/null
    stop_display
    rm -rf "$top"
}
trap cleanup EXIT
export WINEPREFIX="$top/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
fail() {
    echo "FAIL: $*"
    tail -5 "$top/wine.out" 2>/dev/null | sed 's/^/   | /'
    exit 1
}

echo "== The administrator's settings from the registry under Wine"
start_xvfb
timeout 120 wineboot -i >"$top/wine.out" 2>&1 || fail "wineboot could not make a prefix"

# The hash of "school22" as the guide for IT makes one with Python.
# shellcheck disable=SC2016
hash=$(python3 -c 'import base64, hashlib
salt = bytes(range(16))
key = hashlib.pbkdf2_hmac("sha256", b"school22", salt, 100000)
print("pbkdf2-sha256$100000$" + base64.b64encode(salt).decode() + "$" + base64.b64encode(key).decode())')

machine='HKLM\Software\Policies\Vorlix'
user='HKCU\Software\Policies\Vorlix'
add() { # <key> <name> <type> <data>
    timeout 60 wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >>"$top/wine.out" 2>&1 \
        || fail "reg add $1 $2"
}
add "$machine" allow_quit REG_DWORD 0
add "$machine" sound_volume REG_DWORD 40
add "$machine" BigWindow_text REG_SZ "距期末"
add "$machine" timelist REG_MULTI_SZ '07:30:00\012:00'
add "$machine" targetDateTime REG_SZ "2031-06-07 09:00:00"
add "$machine" settings_password REG_SZ "$hash"
add "$machine" block_show_times REG_SZ "many"
add "$machine" update_interval REG_DWORD 70000
add "$machine" SmallWindow_height REG_BINARY 0102
add "$machine" no_such_key REG_SZ "x"
add "$user" sound_volume REG_DWORD 70
add "$user" Sound_Muted REG_DWORD 1
add "$user" border_radius REG_SZ "7"
echo "   13 values written under HKLM and HKCU\\Software\\Policies\\Vorlix"

user_config() { # <folder>: the user's own config.ini
    printf '[General]\r\nis_show_BigWindow=false\r\nborder_radius=12\r\nsound_volume=80\r\nBigWindow_text=我的\r\nblock_show_times=6\r\nSmallWindow_height=60\r\n' \
        >"$1/config.ini"
}

# The checks program, with the portable folder's DLLs and plugins.
mkdir -p "$top/work" "$top/bin"
cp "$checks" "$top/bin/"
cp -r "$portable"/*.dll "$portable/platforms" "$portable/styles" "$top/bin/"
user_config "$top/work"
rc=0
(cd "$top/work" && timeout 120 wine "$top/bin/$(basename "$checks")" \
    >"$top/checks.out" 2>>"$top/wine.out") || rc=$?
tr -d '\r' <"$top/checks.out" | sed 's/^/   /'
((rc == 0)) || fail "$rc check(s) failed"

# The program itself, in a copy of the portable folder.
cp -r "$portable" "$top/portable"
user_config "$top/portable"
(cd "$top/portable" && timeout 120 wine ./vorlix.exe >>"$top/wine.out" 2>&1) &
program_pid=$!
started=$SECONDS
until grep -q '配置文件读取成功' "$top/portable/Vorlix.log" 2>/dev/null; do
    ((SECONDS - started < 60)) || fail "vorlix.exe did not read its configuration within 60 s"
    sleep 0.5
done
WINEPREFIX="$top/prefix" timeout 20 wineserver -k 2>/dev/null
wait "$program_pid"
# The log's lines end in CR LF.
tr -d '\r' <"$top/portable/Vorlix.log" >"$top/log.txt"
log="$top/log.txt"
line=$(grep -c '\[INFO\] - 以下设置由管理员设置：BigWindow_text, allow_quit, border_radius, settings_password, sound_muted, sound_volume, targetDateTime, timelist$' "$log")
[ "$line" = 1 ] || fail "vorlix.exe logged the keys from the policy $line times: $(cat "$log")"
for key in block_show_times update_interval SmallWindow_height; do
    grep -q "\[WARNING\] - 管理员设置的 $key 的值无效，已忽略" "$log" || fail "no WARNING for $key"
done
grep -q '\[WARNING\] - 管理员设置中的 no_such_key 不是已知的设置项，已忽略' "$log" || fail "no WARNING for the unknown key"
grep -q 'school22' "$log" && fail "the log holds the password"
echo "   vorlix.exe logged the keys from the policy once, and a WARNING for each broken or unknown value"
echo "PASS: the administrator's settings from the registry under Wine"
