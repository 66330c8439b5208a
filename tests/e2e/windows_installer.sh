#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The per-user setup program under Wine, on Xvfb:
#   - a silent install (/S) puts every file of the portable folder, and the
#     uninstaller, into %LOCALAPPDATA%\Programs\Vorlix and nothing else;
#   - the Start menu shortcut starts vorlix.exe in that folder (read back),
#     and the uninstall entry under HKCU holds name, version, publisher, icon,
#     size and the uninstaller (read back);
#   - the program started from the shortcut writes config.ini, timelist and
#     Vorlix.log in the install folder;
#   - an upgrade over a running copy closes it, and an upgrade keeps a
#     hand-written timelist, config.ini and Vorlix.log byte for byte;
#   - a silent uninstall leaves nothing but those three files (the shortcuts,
#     the Startup shortcut of "开机启动" and the registry entry are gone), and
#     with /REMOVESETTINGS nothing at all;
#   - the installer speaks Chinese on a Chinese system and English otherwise.
#
#   windows_installer.sh <setup.exe> <portable folder>
#
# Exit 0: passed; 1: failed; 77: skipped because a tool is missing.

# shellcheck disable=SC2317,SC2016
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$here/x_session.sh" || exit 1
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
source "$here/wine_session.sh" || exit 1

readonly BUDGET_SECONDS=400
SCREEN_W=1280 SCREEN_H=800

setup="" portable=""
wine_arguments "<setup.exe> <portable folder>" setup portable -- "$@"

wine_skip_without wine wineserver Xvfb xdotool python3

inst=""
fail_dump() {
    screenshot_and_tails vorlix-setup-failure "$top/wine.out" "$inst/Vorlix.log"
}
# The program runs as a Windows process of its own, not as vorlix_pid.
vorlix_alive() { :; }
wine_session setup "$BUDGET_SECONDS"

step "1. A Wine prefix and a silent install"
make_prefix
start_xvfb
user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
inst="$user_dir/AppData/Local/Programs/Vorlix"
programs="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix'
installed_files() { (cd "$inst" && find . -type f | LC_ALL=C sort); }
expected_files() { (cd "$portable" && find . -type f && echo ./uninstall.exe) | LC_ALL=C sort; }
vorlix_running() { pgrep -f '(^|[\\/])vorlix\.exe$' >/dev/null; }
vorlix_ended() { ! vorlix_running; }

timeout 120 wine "$setup" /S >>"$top/wine.out" 2>&1 || fail "the silent install ended with $?"
[ -d "$inst" ] || fail "nothing installed in $inst"
diff <(expected_files) <(installed_files) >"$top/files.diff" || fail "installed files differ: $(cat "$top/files.diff")"
while IFS= read -r file; do
    [ "$file" = ./uninstall.exe ] && continue
    cmp -s "$portable/$file" "$inst/$file" || fail "$file differs from the portable folder's"
done < <(expected_files)
info "$(installed_files | wc -l) files in %LOCALAPPDATA%\\Programs\\Vorlix, the uninstaller included"

step "2. The shortcut and the uninstall entry read back"
link="$programs/Vorlix.lnk"
[ -e "$link" ] || fail "no Vorlix.lnk in the Start menu's Programs folder"
python3 "$here/lnk_read.py" "$link" >"$top/lnk.txt" || fail "Vorlix.lnk is no shortcut: $(cat "$top/lnk.txt")"
sed 's/^/   | /' "$top/lnk.txt"
grep -q '^target: .*\\AppData\\Local\\Programs\\Vorlix\\vorlix.exe$' "$top/lnk.txt" \
    || fail "the Start menu shortcut does not start the installed vorlix.exe"
grep -q '^folder: .*\\AppData\\Local\\Programs\\Vorlix$' "$top/lnk.txt" \
    || fail "the Start menu shortcut does not start in the install folder"
wine reg query "$key" >"$top/reg.txt" 2>>"$top/wine.out" || fail "no uninstall entry under $key"
tr -d '\r' <"$top/reg.txt" | sed -n 's/^    /   | /p'
value() { tr -d '\r' <"$top/reg.txt" | sed -n "s/^ *$1 *REG_[A-Z]* *//p"; }
version=$(sed -n 's/.*vorlix-\(.*\)-setup\.exe$/\1/p' <<<"$setup")
[ "$(value DisplayName)" = Vorlix ] || fail "DisplayName is '$(value DisplayName)'"
[ "$(value DisplayVersion)" = "$version" ] || fail "DisplayVersion is '$(value DisplayVersion)', not $version"
[ -n "$(value Publisher)" ] || fail "no Publisher"
[[ $(value DisplayIcon) == *'\AppData\Local\Programs\Vorlix\vorlix.exe,0' ]] || fail "DisplayIcon is '$(value DisplayIcon)'"
[[ $(value UninstallString) == *'\AppData\Local\Programs\Vorlix\uninstall.exe"' ]] \
    || fail "UninstallString is '$(value UninstallString)'"
size=$(($(value EstimatedSize)))
kib=$(du -sk "$portable" | cut -f1)
((size >= kib * 9 / 10 && size <= kib * 11 / 10)) || fail "EstimatedSize $size KiB, the folder holds $kib KiB"
info "the shortcut starts vorlix.exe in its folder; the entry names Vorlix $version, $size KiB"

step "3. Started from the shortcut, the program writes its files in the install folder"
(cd "$top" && wine start /unix "$link") >>"$top/wine.out" 2>&1
# Its files are there once its first load is logged (a copy ended before
# that, by the upgrade below, would have written only part of its log).
wait_until 60 eval 'test -s "$inst/config.ini" && test -s "$inst/timelist" && grep -qE "配置文件(读取|写入)成功！" "$inst/Vorlix.log"' \
    || fail "no config.ini, timelist and Vorlix.log with its load in the install folder 60 s after the start"
info "config.ini, timelist and Vorlix.log beside the installed vorlix.exe"

step "4. An upgrade closes the running copy"
vorlix_running || fail "vorlix.exe does not run before the upgrade"
upgrade_start=$(now_ms)
timeout 120 wine "$setup" /S >>"$top/wine.out" 2>&1 || fail "the upgrade ended with $?"
# The setup program goes on once Windows lists the copy no more (asked to
# end, and after 10 s ended outright); the Linux process behind it may take a
# moment longer to go (a zombie until Wine reaps it).
upgrade_done=$(now_ms)
wait_until 30 vorlix_ended ||
    fail "vorlix.exe still runs 30 s after the upgrade: $(pgrep -a -f '(^|[\\/])vorlix\.exe$' | cut -c1-120)"
grep -qE '配置文件(读取|写入)成功！' "$inst/Vorlix.log" || fail "Vorlix.log lost its lines in the upgrade"
info "the upgrade closed the running vorlix.exe: the setup program took $((upgrade_done - upgrade_start)) ms$(
    ((upgrade_done - upgrade_start >= 10000)) && echo " (the copy did not end when asked and was ended after 10 s)"
), and the process was gone $(($(now_ms) - upgrade_done)) ms after it"

step "5. An upgrade keeps the user's files byte for byte"
# A hand-written timelist: a note, CR LF, a GBK byte sequence, no last line end.
printf '# exam days\r\n07:30:00\r\n\xc4\xe3\xba\xc3 12:00:00\r\n18:45:00' >"$inst/timelist"
printf '\n; a note of my own\n' >>"$inst/config.ini"
printf 'a line of my own\r\n' >>"$inst/Vorlix.log"
for file in config.ini timelist Vorlix.log; do cp "$inst/$file" "$top/$file.before"; done
timeout 120 wine "$setup" /S >>"$top/wine.out" 2>&1 || fail "the upgrade ended with $?"
for file in config.ini timelist Vorlix.log; do
    cmp -s "$inst/$file" "$top/$file.before" || fail "the upgrade changed $file"
done
diff <( (expected_files && printf './%s\n' Vorlix.log config.ini timelist) | LC_ALL=C sort) <(installed_files) \
    >"$top/files.diff" || fail "files after the upgrade: $(cat "$top/files.diff")"
info "config.ini, timelist and Vorlix.log unchanged, byte for byte"

uninstall() { # <options>...: runs the uninstaller and waits for its copy to end
    timeout 60 wine "$inst/uninstall.exe" "$@" >>"$top/wine.out" 2>&1 || fail "the uninstaller ended with $?"
    # The uninstaller runs on as a copy of itself, which removes the original
    # and the rest; it is done once every process of the prefix has ended.
    wine_processes_ended 90 ||
        fail "the uninstaller's copy did not finish within 90 s: $(ps -eo pid,etime,args | grep -i '[.]exe' | cut -c1-120 | tr '\n' '|')"
}

step "6. A silent uninstall keeps only the user's files"
startup=$(find "$programs" -maxdepth 1 -iname startup | head -n 1)
[ -n "$startup" ] || fail "no Startup folder in the Wine prefix"
# What "开机启动" writes: a shortcut starting this vorlix.exe in its folder.
cp "$link" "$startup/Vorlix.lnk"
uninstall /S
[ "$(installed_files)" = "$(printf './%s\n' Vorlix.log config.ini timelist | LC_ALL=C sort)" ] \
    || fail "after the uninstall the folder holds: $(installed_files | tr '\n' ' ')"
[ -z "$(find "$inst" -mindepth 1 -type d)" ] || fail "folders left after the uninstall"
for file in config.ini timelist Vorlix.log; do
    cmp -s "$inst/$file" "$top/$file.before" || fail "the uninstall changed $file"
done
[ -e "$link" ] && fail "the Start menu shortcut is still there"
[ -e "$startup/Vorlix.lnk" ] && fail "the Startup shortcut of \"开机启动\" is still there"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still in the registry"
info "config.ini, timelist and Vorlix.log kept; shortcuts and the registry entry gone"

step "7. Uninstalling with the removal chosen leaves nothing"
timeout 120 wine "$setup" /S >>"$top/wine.out" 2>&1 || fail "the install over the kept files ended with $?"
cmp -s "$inst/timelist" "$top/timelist.before" || fail "the install changed the kept timelist"
# The user's countdowns are among the settings the removal takes.
printf '2027-06-07 09:00\t距高考还剩：\r\n' >"$inst/countdowns"
uninstall /S /REMOVESETTINGS
[ -e "$inst" ] && fail "the install folder is still there: $(installed_files | tr '\n' ' ')"
info "the install folder is gone"

step "8. The installer's language follows the system's"
for locale in zh_CN.UTF-8 en_US.UTF-8; do
    (LC_ALL=$locale LANG=$locale exec wine "$setup") >>"$top/wine.out" 2>&1 &
    setup_pid=$!
    title=""
    wait_until 60 eval 'title=$(x search --name "^Vorlix" getwindowname 2>/dev/null | head -n 1); [ -n "$title" ]' \
        || fail "no installer window under $locale"
    info "$locale: \"$title\""
    case $locale in
        zh*) [ "$title" = "Vorlix 安装" ] || fail "the installer's title under $locale is \"$title\"" ;;
        *) [ "$title" = "Vorlix Setup" ] || fail "the installer's title under $locale is \"$title\"" ;;
    esac
    timeout 20 wineserver -k
    wait "$setup_pid" 2>/dev/null
done
echo
echo "PASS: the setup program under Wine"
