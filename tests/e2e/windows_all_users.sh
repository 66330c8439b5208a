#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both installs for everyone on a computer under Wine, on Xvfb: the setup
# program's /ALLUSERS (and its "Choose Users" page) in one Wine prefix, the
# MSI package in a second one that shares nothing with the first.
#   - without administrator rights (Wine's limited token, as a UAC
#     administrator's programs run) a silent /ALLUSERS ends with 740 and
#     installs nothing; the page asks Windows for the rights ("runas") and
#     ends with the exit code of the copy it started; the per-user mode needs
#     no rights, as before;
#   - a silent install (/S /ALLUSERS /DEFAULTS=..., msiexec /qn DEFAULTS=...)
#     puts every file of the portable folder, the marker "all-users" and the
#     school's starting files into Program Files\Vorlix, the Start menu and
#     Startup shortcuts starting the installed vorlix.exe (read back), the
#     uninstall entry under HKLM (read back), nothing for the user alone;
#   - the program started from those shortcuts makes the user's
#     %APPDATA%\Vorlix, copies the school's files into it, finds lang\ beside
#     vorlix.exe and writes nothing beside it; a second user (the known folder
#     AppData pointed elsewhere) gets files of their own, the first user's stay
#     as they are, and a user's own file is never replaced by the school's;
#     a user whose folder cannot be made gets a message box naming it, and the
#     program ends without writing anywhere;
#   - an upgrade (the setup program again; the MSI package of a higher
#     version) closes the running copy and keeps every user's files and the
#     school's starting files, which /DEFAULTS replaces as a set;
#   - an uninstall removes the program, the marker, the shortcuts and the
#     entry, and keeps every user's files and the school's starting files
#     (with /REMOVESETTINGS those go too); without rights it ends with 740;
#   - the setup program's and the MSI package's installs for everyone refuse
#     to go into the same folder as the other's.
#
#   windows_all_users.sh <setup.exe> <vorlix.msi> <portable folder>
#
# Exit 0: passed; 1: failed; 77: skipped because a tool is missing.

# Variables read inside the eval'd conditions of wait_until look unused.
# shellcheck disable=SC2317,SC2016,SC2034
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$here/x_session.sh" || exit 1
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
source "$here/wine_session.sh" || exit 1

readonly BUDGET_SECONDS=900
SCREEN_W=1280 SCREEN_H=800

setup="" msi="" portable=""
wine_arguments "<setup.exe> <vorlix.msi> <portable folder>" setup msi portable -- "$@"
root=$(cd "$here/../.." && pwd)

wine_skip_without wine wineserver Xvfb xdotool python3 x86_64-w64-mingw32-gcc wixl msibuild msiinfo

fail_dump() {
    screenshot_and_tails vorlix-all-users-failure "$top/wine.out" "${first:-$top/none}/Vorlix.log" \
        "${second:-$top/none}/Vorlix.log"
}
# The program runs as a Windows process of its own, not as vorlix_pid.
vorlix_alive() { :; }

wine_session all-users "$BUDGET_SECONDS"
# The prefixes are made below, one for each kind of user.
wine_prefixes=()

# ------------------------------------------------------------------ helpers
# new_prefix <name>: a Wine prefix of its own, made and in use.
new_prefix() {
    export WINEPREFIX="$top/$1"
    wine_prefixes+=("$WINEPREFIX")
    DISPLAY="" timeout 120 wineboot -i >>"$top/wine.out" 2>&1 || fail "wineboot could not make the prefix $1"
    # Made without a display: the windows of the tests come with a new
    # session, once this one has ended.
    timeout 60 wineserver -w || fail "the session of wineboot did not end within 60 s"
    drive="$WINEPREFIX/drive_c"
    inst="$drive/Program Files/Vorlix"
    common_programs="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
    common_startup=$(find "$common_programs" -maxdepth 1 -iname startup | head -n 1)
    [ -n "$common_startup" ] || fail "no Startup folder of all users in the prefix $1"
    user_dir="$drive/users/$(id -un)"
    user_programs="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
    first="$user_dir/AppData/Roaming/Vorlix"
}

# win_path <unix path inside the prefix or not>: the path as Windows names it.
win_path() { WINEDEBUG=-all wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }

helper() { timeout 120 wine "$top/helper.exe" "$@" 2>>"$top/wine.out" | tr -d '\r'; }
# run <command line>: its exit code; limited <command line>: the same, run
# with the limited token.
run() { helper run "$1" | sed -n 's/^exit code //p'; }
limited() { helper limited "$1" | sed -n 's/^exit code //p'; }

files_in() { (cd "$1" && find . -type f | LC_ALL=C sort); }
portable_files() { (cd "$portable" && find . -type f) | LC_ALL=C sort; }
# prefix_pids <pattern>: the processes of this Wine prefix whose command line
# matches; other tests on the machine run Wine programs of the same names.
prefix_pids() {
    local pid
    for pid in $(pgrep -f "$1"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
    done
}
vorlix_running() { [ -n "$(prefix_pids '(^|[\\/])vorlix\.exe$')" ]; }
no_vorlix_running() { ! vorlix_running; }

# check_link <shortcut>: it starts the installed vorlix.exe in its folder.
check_link() {
    [ -e "$1" ] || fail "no shortcut $1"
    python3 "$here/lnk_read.py" "$1" >"$top/lnk.txt" || fail "$1 is no shortcut: $(cat "$top/lnk.txt")"
    grep -q '^target: C:\\Program Files\\Vorlix\\vorlix.exe$' "$top/lnk.txt" \
        || fail "$(basename "$(dirname "$1")")/$(basename "$1") starts: $(grep '^target' "$top/lnk.txt")"
    grep -qE '^folder: C:\\Program Files\\Vorlix\\? *$' "$top/lnk.txt" \
        || fail "$(basename "$1") starts in: $(grep '^folder' "$top/lnk.txt")"
}

# reg_value <key> <name>: the value as reg query prints it.
reg_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

# start_from <shortcut> <user folder>: the program started as the shell
# starts it; waits for its load in that folder to be logged.
start_from() {
    loading_folder=$2
    (cd "$top" && wine start /unix "$1") >>"$top/wine.out" 2>&1
    wait_until 60 eval 'grep -qE "配置文件(读取|写入)成功！" "$loading_folder/Vorlix.log" 2>/dev/null' \
        || fail "no load logged in $2 60 s after starting $(basename "$1")"
}

# The known folder AppData of the user pointed at <folder> (created), as a
# second user's profile would have it; "" puts it back.
user_shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
use_app_data() {
    local value='%USERPROFILE%\AppData\Roaming'
    if [ -n "$1" ]; then
        mkdir -p "$1"
        value=$(win_path "$1")
    fi
    wine reg add "$user_shell_folders" /v AppData /t REG_EXPAND_SZ /d "$value" /f >>"$top/wine.out" 2>&1 \
        || fail "cannot point AppData at $value"
}

# uninstall_setup <options>...: runs the setup program's uninstaller and
# waits for its copy to end.
uninstall_setup() {
    timeout 60 wine "$inst/uninstall.exe" "$@" >>"$top/wine.out" 2>&1 || fail "the uninstaller ended with $?"
    # The uninstaller runs on as a copy of itself, which removes the original.
    wait_until 60 eval '! test -e "$inst/uninstall.exe"' || fail "the uninstaller did not finish within 60 s"
    wait_until 30 eval '[ -z "$(prefix_pids "Un_A\.exe")" ]' || fail "the uninstaller's copy did not end within 30 s"
}

# same_bytes <what> <file> <expected file>
same_bytes() { cmp -s "$2" "$3" || fail "$1: $(basename "$2") is not what it was"; }

# The setup program's windows: "<window> <text>" for each control.
setup_texts() { helper texts "$1"; }
page_shows() { setup_texts "$1" | grep -qF -- "$2"; }
# press <window title> <keys>: the keys to the visible window of that title
# (the last one found: a message box comes after its parent; NSIS's pages
# after the first add a blank to it).
press() {
    local window
    window=$(x search --onlyvisible --name "^$1 *\$" 2>/dev/null | tail -n 1)
    [ -n "$window" ] || fail "no visible window \"$1\" to press $2 in"
    x windowfocus --sync "$window" 2>/dev/null
    x key --clearmodifiers "$2"
}

# The school's starting files, prepared by its IT: a note, CR LF and UTF-8 in
# them, and a configuration in English that shows no reminder at start.
school="$top/school files"
mkdir -p "$school" "$top/empty"
printf '[General]\r\nis_show_BigWindow=false\r\nlanguage=en\r\nSmallWindow_text=距期末还剩：\r\ntargetDateTime=2031-06-07 09:00:00\r\n' >"$school/config.ini"
printf '# the school'"'"'s bells\r\n07:55:00\r\n12:10:00\r\n' >"$school/timelist"
printf 'the countdowns of the school\r\n' >"$school/countdowns"

x86_64-w64-mingw32-gcc -municode -O2 -o "$top/helper.exe" "$here/wine_setup_helper.c" 2>"$top/helper.out" \
    || fail "building the setup helper: $(cat "$top/helper.out")"
start_xvfb
version=$(sed -n 's/.*vorlix-\(.*\)-setup\.exe$/\1/p' <<<"$setup")
# Windows Installer's version is the numbers alone ("2.0.0" of "2.0.0-Beta.2").
msi_version=${version%%[!0-9.]*}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix'

# ================================================================== setup program
step "1. The setup program without administrator rights"
new_prefix setup
setup_win=$(win_path "$setup")
school_win=$(win_path "$school")
code=$(limited "\"$setup_win\" /S /ALLUSERS")
[ "$code" = 740 ] || fail "a silent /ALLUSERS without rights ended with '$code', not 740"
[ -e "$inst" ] && fail "a silent /ALLUSERS without rights installed: $(files_in "$inst" | head -n 3)"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "a silent /ALLUSERS without rights wrote $uninstall_key"
info "silent /ALLUSERS without rights: exit code 740, nothing installed"
# The page: "For everyone" asks Windows for the rights; Wine runs the copy it
# starts with the same limited token, and that copy says so and ends.
(helper limited "\"$setup_win\"" >"$top/limited.out") &
limited_pid=$!
wait_until 60 page_shows "Vorlix Setup" "&Next >" || fail "no welcome page without rights"
press "Vorlix Setup" Return
wait_until 30 page_shows "Vorlix Setup" "License Agreement" || fail "no license page without rights"
press "Vorlix Setup" Return
wait_until 30 page_shows "Vorlix Setup" "For &everyone" || fail "no \"Choose Users\" page: $(setup_texts "Vorlix Setup")"
page_shows "Vorlix Setup" "Only for &me" || fail "the page offers no install for the user alone"
press "Vorlix Setup" alt+e
press "Vorlix Setup" Return
refused_by_second_copy() { # <what>: the copy started for the rights says it has none, and both end with 740
    wait_until 60 page_shows "Vorlix Setup" "needs administrator rights, which Windows did not give" \
        || fail "$1: no copy said it has no rights: $(setup_texts "Vorlix Setup")"
    # The one the user started waits, hidden, for the one it started.
    (($(prefix_pids "$(basename "$setup" | sed 's/\./\\./g')" | wc -l) >= 2)) \
        || fail "$1: the setup program started no copy of itself"
    press "Vorlix Setup" Return
    wait_until 60 eval '! kill -0 "$limited_pid" 2>/dev/null' || fail "$1: the setup program did not end"
    grep -q '^exit code 740' "$top/limited.out" || fail "$1: the setup program ended with: $(cat "$top/limited.out")"
    [ -e "$inst" ] && fail "$1: the refused install for everyone installed files"
}
refused_by_second_copy "the page"
info "the page asked for the rights (runas); the copy it started, without them, said so; exit code 740"
(helper limited "\"$setup_win\" /ALLUSERS" >"$top/limited.out") &
limited_pid=$!
refused_by_second_copy "/ALLUSERS with its pages"
info "/ALLUSERS with its pages: the same"
# The per-user mode needs no rights, as before.
code=$(limited "\"$setup_win\" /S")
[ "$code" = 0 ] || fail "the per-user install without rights ended with '$code'"
[ -e "$user_dir/AppData/Local/Programs/Vorlix/vorlix.exe" ] || fail "no per-user install without rights"
[ -e "$user_dir/AppData/Local/Programs/Vorlix/all-users" ] && fail "the per-user install has the marker"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix' >/dev/null 2>&1 \
    || fail "the per-user install wrote no entry under HKCU"
per_user="$user_dir/AppData/Local/Programs/Vorlix"
timeout 60 wine "$per_user/uninstall.exe" /S >>"$top/wine.out" 2>&1
wait_until 60 eval '! test -e "$per_user/uninstall.exe"' || fail "the per-user uninstall did not finish"
info "the per-user install needs no rights and has no marker"

step "2. The school's starting files are checked before anything is installed"
for case in "missing:/ALLUSERS /DEFAULTS=\"$school_win\\nowhere\"" \
    "empty:/ALLUSERS /DEFAULTS=\"$(win_path "$top/empty")\"" "per-user:/DEFAULTS=\"$school_win\""; do
    code=$(run "\"$setup_win\" /S ${case#*:}")
    [ "$code" = 2 ] || fail "/DEFAULTS (${case%%:*}) ended with '$code', not 2"
    [ -e "$inst" ] && fail "/DEFAULTS (${case%%:*}) installed files"
done
info "a missing folder, an empty one, and /DEFAULTS without /ALLUSERS: exit code 2, nothing installed"

step "3. A silent install for everyone with the school's starting files"
code=$(run "\"$setup_win\" /S /ALLUSERS /DEFAULTS=\"$school_win\"")
[ "$code" = 0 ] || fail "the silent install for everyone ended with '$code'"
diff <( (portable_files && printf './%s\n' uninstall.exe all-users defaults/config.ini defaults/timelist \
    defaults/countdowns) | LC_ALL=C sort) <(files_in "$inst") >"$top/files.diff" \
    || fail "installed files differ: $(cat "$top/files.diff")"
while IFS= read -r file; do
    cmp -s "$portable/$file" "$inst/$file" || fail "$file differs from the portable folder's"
done < <(portable_files)
for file in config.ini timelist countdowns; do same_bytes "the defaults folder" "$inst/defaults/$file" "$school/$file"; done
cmp -s "$inst/all-users" "$root/packaging/windows/all-users" || fail "the marker is not the packaged one"
check_link "$common_programs/Vorlix.lnk"
check_link "$common_startup/Vorlix.lnk"
[ -e "$user_programs/Vorlix.lnk" ] && fail "a Start menu shortcut for the user alone"
[ "$(reg_value "$uninstall_key" DisplayName)" = Vorlix ] || fail "no DisplayName under $uninstall_key"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "DisplayVersion is not $version"
[ "$(reg_value "$uninstall_key" InstallLocation)" = 'C:\Program Files\Vorlix' ] || fail "InstallLocation is wrong"
[[ $(reg_value "$uninstall_key" UninstallString) == '"C:\Program Files\Vorlix\uninstall.exe"' ]] \
    || fail "UninstallString is '$(reg_value "$uninstall_key" UninstallString)'"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix' >/dev/null 2>&1 \
    && fail "the install for everyone wrote an entry under HKCU"
info "$(files_in "$inst" | wc -l) files in Program Files\\Vorlix; shortcuts of all users; the entry under HKLM"

step "4. The first user's start: their own folder with the school's files"
start_from "$common_programs/Vorlix.lnk" "$first"
for file in config.ini timelist countdowns; do same_bytes "the first user's folder" "$first/$file" "$school/$file"; done
grep -qF "已创建用户文件夹：C:\\users\\$(id -un)\\AppData\\Roaming\\Vorlix" "$first/Vorlix.log" \
    || fail "the log does not say the user's folder was made"
grep -qF '已从 C:\Program Files\Vorlix\defaults 复制起始文件：config.ini, timelist, countdowns' "$first/Vorlix.log" \
    || fail "the log does not name the starting files copied"
# The school's language: its file beside vorlix.exe, none in the user's folder.
grep -q '语言文件不存在' "$first/Vorlix.log" && fail "lang\\ beside vorlix.exe was not found: $(grep 语言 "$first/Vorlix.log")"
[ -e "$first/lang" ] && fail "a lang folder in the user's folder"
diff <( (portable_files && printf './%s\n' uninstall.exe all-users defaults/config.ini defaults/timelist \
    defaults/countdowns) | LC_ALL=C sort) <(files_in "$inst") >"$top/files.diff" \
    || fail "the program wrote beside vorlix.exe: $(cat "$top/files.diff")"
info "%APPDATA%\\Vorlix made, the school's three files copied, English from lang\\ beside vorlix.exe"
# The user makes the files their own.
printf '# my own\r\n06:30:00\r\n\xc4\xe3\xba\xc3 12:00:00' >"$first/timelist"
printf '\n; a note of my own\n' >>"$first/config.ini"
for file in config.ini timelist countdowns Vorlix.log; do cp "$first/$file" "$top/first.$file"; done

step "5. A second user: files of their own, the first user's untouched"
second="$drive/users/second/AppData/Roaming/Vorlix"
# A starting file marked read-only (Wine's read-only attribute: no write
# bits): Windows' copy carries the attribute, the user's copy must not.
chmod a-w "$inst/defaults/timelist"
use_app_data "$drive/users/second/AppData/Roaming"
start_from "$common_startup/Vorlix.lnk" "$second"
use_app_data ""
chmod u+w "$inst/defaults/timelist"
[[ $(stat -c %A "$second/timelist") == ?rw* ]] || fail "the second user's timelist is $(stat -c %A "$second/timelist")"
for file in config.ini timelist countdowns; do same_bytes "the second user's folder" "$second/$file" "$school/$file"; done
for file in config.ini timelist countdowns; do same_bytes "the first user's folder" "$first/$file" "$top/first.$file"; done
grep -qF '已创建用户文件夹：C:\users\second\AppData\Roaming\Vorlix' "$second/Vorlix.log" \
    || fail "the second user's log does not name their folder"
info "C:\\users\\second\\AppData\\Roaming\\Vorlix holds the school's files (a read-only one made writable); the first user's are as they were"

step "6. A user's own file is never replaced by the school's"
third="$drive/users/third/AppData/Roaming/Vorlix"
mkdir -p "$third"
printf '09:09:09\n' >"$third/timelist"
cp "$third/timelist" "$top/third.timelist"
use_app_data "$drive/users/third/AppData/Roaming"
start_from "$common_programs/Vorlix.lnk" "$third"
use_app_data ""
same_bytes "the third user's own" "$third/timelist" "$top/third.timelist"
same_bytes "the third user's folder" "$third/config.ini" "$school/config.ini"
grep -qF '复制起始文件：config.ini, countdowns' "$third/Vorlix.log" || fail "the third user's log: $(cat "$third/Vorlix.log")"
grep -q '已创建用户文件夹' "$third/Vorlix.log" && fail "the third user's folder was there already"
info "a timelist of the user's own kept, the other two copied"

step "7. A user whose folder cannot be made is told so, and the program ends"
running_before=$(prefix_pids '(^|[\\/])vorlix\.exe$' | wc -l)
mkdir -p "$drive/users/fourth/AppData/Roaming"
printf 'not a folder\n' >"$drive/users/fourth/AppData/Roaming/Vorlix"
use_app_data "$drive/users/fourth/AppData/Roaming"
(cd "$top" && wine start /unix "$common_programs/Vorlix.lnk") >>"$top/wine.out" 2>&1
# Qt draws the box's text itself: the window is found by its title, the
# text is tst_all_users' to check.
error_box() { x search --onlyvisible --name '^(Error|错误)$' 2>/dev/null | head -n 1; }
wait_until 60 eval '[ -n "$(error_box)" ]' || fail "no message box for the fourth user, whose folder is a file"
use_app_data ""
box_title=$(x getwindowname "$(error_box)")
press "$box_title" Return
wait_until 30 eval '(($(prefix_pids "(^|[\\/])vorlix\.exe\$" | wc -l) == running_before))' \
    || fail "the program went on after the message box"
[ -f "$drive/users/fourth/AppData/Roaming/Vorlix" ] || fail "the file in the folder's place was touched"
diff <( (portable_files && printf './%s\n' uninstall.exe all-users defaults/config.ini defaults/timelist \
    defaults/countdowns) | LC_ALL=C sort) <(files_in "$inst") >"$top/files.diff" \
    || fail "the program wrote beside vorlix.exe without a folder of its own: $(cat "$top/files.diff")"
info "a message box \"$box_title\"; the program ended after it, and wrote nothing anywhere"

step "8. An upgrade closes the running copies and keeps every user's files and the school's"
vorlix_running || fail "no copy runs before the upgrade"
for file in config.ini timelist countdowns; do cp "$inst/defaults/$file" "$top/defaults.$file"; done
timeout 120 wine "$setup" /S /ALLUSERS >>"$top/wine.out" 2>&1 || fail "the upgrade ended with $?"
# A copy the upgrade ended outright may take a moment to leave Wine.
wait_until 30 no_vorlix_running \
    || fail "vorlix.exe still runs 30 s after the upgrade: $(ps -o pid,stat,etime,args -p "$(prefix_pids 'vorlix\.exe' | paste -sd,)")"
for file in config.ini timelist countdowns; do
    same_bytes "the upgrade" "$first/$file" "$top/first.$file"
    same_bytes "the upgrade" "$inst/defaults/$file" "$top/defaults.$file"
done
grep -qF "$(tail -n 1 "$top/first.Vorlix.log")" "$first/Vorlix.log" || fail "the first user's log lost its lines"
# /DEFAULTS replaces the set: a folder with the timelist alone leaves only that.
mkdir -p "$top/new school"
printf '08:00:00\r\n' >"$top/new school/timelist"
code=$(run "\"$setup_win\" /S /ALLUSERS /DEFAULTS=\"$(win_path "$top/new school")\"")
[ "$code" = 0 ] || fail "the upgrade with new starting files ended with '$code'"
[ "$(files_in "$inst/defaults")" = "./timelist" ] || fail "defaults after /DEFAULTS: $(files_in "$inst/defaults" | tr '\n' ' ')"
same_bytes "the new starting files" "$inst/defaults/timelist" "$top/new school/timelist"
same_bytes "the upgrade" "$first/timelist" "$top/first.timelist"
info "users' files and the school's kept; /DEFAULTS put its one file in place of the three"

step "9. The uninstaller without rights, then with them"
code=$(limited "\"$(win_path "$inst/uninstall.exe")\" /S _?=C:\\Program Files\\Vorlix")
[ "$code" = 740 ] || fail "the uninstaller without rights ended with '$code', not 740"
[ -e "$inst/vorlix.exe" ] || fail "the uninstaller without rights removed the program"
uninstall_setup /S
[ "$(files_in "$inst")" = "./defaults/timelist" ] || fail "after the uninstall: $(files_in "$inst" | tr '\n' ' ')"
[ -e "$common_programs/Vorlix.lnk" ] && fail "the Start menu shortcut of all users is still there"
[ -e "$common_startup/Vorlix.lnk" ] && fail "the Startup shortcut of all users is still there"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still under HKLM"
for file in config.ini timelist countdowns; do same_bytes "the uninstall" "$first/$file" "$top/first.$file"; done
same_bytes "the uninstall" "$second/timelist" "$school/timelist"
info "without rights: 740; with them: the program gone, users' files and the school's starting file kept"
timeout 120 wine "$setup" /S /ALLUSERS >>"$top/wine.out" 2>&1 || fail "the install over the kept files ended with $?"
same_bytes "the new install" "$inst/defaults/timelist" "$top/new school/timelist"
uninstall_setup /S /REMOVESETTINGS
[ -e "$inst" ] && fail "with /REMOVESETTINGS the folder stays: $(files_in "$inst" | tr '\n' ' ')"
same_bytes "the uninstall with /REMOVESETTINGS" "$first/timelist" "$top/first.timelist"
info "with /REMOVESETTINGS the school's starting files go too; users' files stay"

step "10. The \"Choose Users\" page with the rights"
(timeout 180 wine "$setup" >>"$top/wine.out" 2>&1) &
page_pid=$!
wait_until 60 page_shows "Vorlix Setup" "&Next >" || fail "no welcome page"
press "Vorlix Setup" Return
wait_until 30 page_shows "Vorlix Setup" "License Agreement" || fail "no license page"
press "Vorlix Setup" Return
wait_until 30 page_shows "Vorlix Setup" "For &everyone" || fail "no \"Choose Users\" page"
press "Vorlix Setup" alt+e
press "Vorlix Setup" Return
wait_until 30 page_shows "Vorlix Setup" 'C:\Program Files\Vorlix' \
    || fail "the folder page does not offer Program Files: $(setup_texts "Vorlix Setup")"
press "Vorlix Setup" Return
wait_until 60 page_shows "Vorlix Setup" "&Finish" || fail "no finish page: $(setup_texts "Vorlix Setup")"
setup_texts "Vorlix Setup" | grep -q "Run Vorlix" && fail "the finish page offers to start the program from the elevated setup"
press "Vorlix Setup" Return
wait_until 60 eval '! kill -0 "$page_pid" 2>/dev/null' || fail "the setup program did not end"
[ -e "$inst/all-users" ] || fail "the page's install for everyone has no marker"
check_link "$common_startup/Vorlix.lnk"
info "welcome, \"For everyone\", Program Files, finish without \"Run Vorlix\": installed for all users"

step "11. The setup program refuses an install for everyone beside the MSI package's"
uninstall_setup /S
timeout 120 wine msiexec /i "$msi" /qn >>"$top/wine.out" 2>&1 || fail "the MSI package did not install: $?"
timeout 120 wine "$setup" /S /ALLUSERS >>"$top/wine.out" 2>&1
code=$?
((code == 2)) || fail "the setup program beside the MSI package ended with $code, not 2"
[ -e "$inst/uninstall.exe" ] && fail "the setup program installed beside the MSI package"
timeout 120 wine msiexec /x "$msi" /qn >>"$top/wine.out" 2>&1 || fail "the MSI package did not uninstall: $?"
info "exit code 2; the MSI package's install left alone"
wineserver -k 2>/dev/null

# ================================================================== MSI package
step "12. The MSI package: what it declares"
msi_table() { msiinfo export "$1" "$2" | tr -d '\r'; }
msi_table "$msi" Property >"$top/property.txt"
grep -qx $'ALLUSERS\t1' "$top/property.txt" || fail "the package is not for all users (ALLUSERS)"
grep -q $'^SecureCustomProperties\t.*DEFAULTS' "$top/property.txt" || fail "DEFAULTS is no secure property"
msi_table "$msi" Shortcut >"$top/shortcut.txt"
for directory in ProgramMenuFolder StartupFolder; do
    grep -qP "^\\w+\\t$directory\\tVorlix\\tc_vorlix\\.exe\\t\\[#vorlix\\.exe\\]\\t.*\\tINSTALLDIR\\t" "$top/shortcut.txt" \
        || fail "no shortcut to vorlix.exe in $directory: $(cat "$top/shortcut.txt")"
done
grep -qP '^SchoolDefaults\t\{[0-9A-F-]+\}\tDEFAULTSDIR\t\d+\tDEFAULTS\t' <(msi_table "$msi" Component) \
    || fail "the starting files' component has no condition DEFAULTS"
[ "$(msi_table "$msi" MoveFile | grep -c $'\tSchoolDefaults\t.*\tDEFAULTS\tDEFAULTSDIR\t0$')" = 3 ] \
    || fail "the package copies not the three starting files: $(msi_table "$msi" MoveFile)"
info "ALLUSERS=1; shortcuts in ProgramMenuFolder and StartupFolder to [#vorlix.exe]; DEFAULTS copies three files"

step "13. A silent install of the MSI package with the school's starting files"
new_prefix msi
for case in "missing:$school_win\\nowhere" "empty:$(win_path "$top/empty")"; do
    code=$(run "msiexec /i \"$(win_path "$msi")\" /qn DEFAULTS=\"${case#*:}\"")
    [ "$code" = 1603 ] || fail "DEFAULTS (${case%%:*}) ended with '$code', not 1603"
    [ -e "$inst" ] && fail "DEFAULTS (${case%%:*}) installed files"
done
info "DEFAULTS naming a missing folder or an empty one: exit code 1603, nothing installed"
code=$(run "msiexec /i \"$(win_path "$msi")\" /qn DEFAULTS=\"$school_win\"")
[ "$code" = 0 ] || fail "msiexec /i ended with '$code'"
diff <( (portable_files && printf './%s\n' all-users defaults/config.ini defaults/timelist defaults/countdowns) \
    | LC_ALL=C sort) <(files_in "$inst") >"$top/files.diff" || fail "installed files differ: $(cat "$top/files.diff")"
while IFS= read -r file; do
    cmp -s "$portable/$file" "$inst/$file" || fail "$file differs from the portable folder's"
done < <(portable_files)
for file in config.ini timelist countdowns; do same_bytes "the defaults folder" "$inst/defaults/$file" "$school/$file"; done
product=$(msi_table "$msi" Property | awk -F'\t' '$1 == "ProductCode" {print $2}')
msi_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
[ "$(reg_value "$msi_key" DisplayName)" = Vorlix ] || fail "no DisplayName under $msi_key"
[ "$(reg_value "$msi_key" DisplayVersion)" = "$msi_version" ] || fail "DisplayVersion under $msi_key is not $msi_version"
[ "$(reg_value "$msi_key" Publisher)" = Vorlix ] || fail "no Publisher under $msi_key"
[ "$(reg_value 'HKLM\Software\Vorlix' DefaultsFrom)" = "$school_win" ] || fail "DefaultsFrom does not name the folder"
# Wine 8's msi puts a package's shortcuts into the installing user's folders
# even for ALLUSERS=1, where Windows Installer takes those of all users.
for folder in Programs Startup; do
    if [ $folder = Programs ]; then common=$common_programs user=$user_programs; else
        common=$common_startup user=$(find "$user_programs" -maxdepth 1 -iname startup | head -n 1); fi
    if [ -e "$common/Vorlix.lnk" ]; then check_link "$common/Vorlix.lnk"; else
        check_link "$user/Vorlix.lnk"
        info "Wine put the $folder shortcut into the user's folder"
    fi
done
startup_link=$(find "$common_startup" "$user_programs" -maxdepth 2 -ipath '*startup/vorlix.lnk' | head -n 1)
menu_link=$(find "$common_programs" "$user_programs" -maxdepth 1 -iname vorlix.lnk | head -n 1)
info "the files, the marker, the school's three files; the entry $product under HKLM"

step "14. Started from the package's shortcut: the user's own folder"
start_from "$menu_link" "$first"
for file in config.ini timelist countdowns; do same_bytes "the user's folder" "$first/$file" "$school/$file"; done
printf '# mine\r\n06:45:00\r\n' >"$first/timelist"
for file in config.ini timelist countdowns; do cp "$first/$file" "$top/first.$file"; done
second="$drive/users/second/AppData/Roaming/Vorlix"
use_app_data "$drive/users/second/AppData/Roaming"
start_from "$startup_link" "$second"
use_app_data ""
same_bytes "the second user's folder" "$second/timelist" "$school/timelist"
same_bytes "the first user's folder" "$first/timelist" "$top/first.timelist"
info "each user with files of their own"

step "15. An upgrade to a higher version keeps every user's files and the school's"
IFS=. read -r major minor patch <<<"$msi_version"
next="$major.$minor.$((patch + 1))"
python3 "$root/packaging/windows/vorlix_msi.py" --folder "$portable" --version "$next" \
    --upgrade-code "$(msi_table "$msi" Property | awk -F'\t' '$1 == "UpgradeCode" {print $2}')" \
    --marker "$root/packaging/windows/all-users" --icon "$root/packaging/windows/vorlix.ico" \
    --out "$top/vorlix-$next.msi" >>"$top/wine.out" 2>&1 || fail "could not build the $next package"
for file in config.ini timelist countdowns; do cp "$inst/defaults/$file" "$top/defaults.$file"; done
wineserver -k 2>/dev/null
wait_until 30 no_vorlix_running || fail "the program did not end"
timeout 120 wine msiexec /i "$top/vorlix-$next.msi" /qn >>"$top/wine.out" 2>&1 || fail "the upgrade ended with $?"
new_product=$(msi_table "$top/vorlix-$next.msi" Property | awk -F'\t' '$1 == "ProductCode" {print $2}')
[ "$(reg_value "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$new_product" DisplayVersion)" = "$next" ] \
    || fail "no entry of version $next after the upgrade"
wine reg query "$msi_key" >/dev/null 2>&1 && fail "the $version entry is still there after the upgrade"
for file in config.ini timelist countdowns; do
    same_bytes "the upgrade" "$first/$file" "$top/first.$file"
    same_bytes "the upgrade" "$inst/defaults/$file" "$top/defaults.$file"
done
if [ ! -e "$inst/all-users" ] || [ ! -e "$inst/vorlix.exe" ]; then fail "the upgrade left no program or no marker"; fi
info "$version to $next: the entry replaced, users' files and the school's kept"

step "16. The MSI package refuses to go beside the setup program's install for everyone"
timeout 120 wine msiexec /x "$top/vorlix-$next.msi" /qn >>"$top/wine.out" 2>&1 || fail "msiexec /x ended with $?"
[ "$(files_in "$inst")" = "$(printf './defaults/%s\n' config.ini countdowns timelist)" ] \
    || fail "after msiexec /x: $(files_in "$inst" | tr '\n' ' ')"
find "$drive" -iname vorlix.lnk | grep -q . && fail "shortcuts left after msiexec /x: $(find "$drive" -iname vorlix.lnk)"
wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$new_product" >/dev/null 2>&1 \
    && fail "the entry is still there after msiexec /x"
for file in config.ini timelist countdowns; do same_bytes "msiexec /x" "$first/$file" "$top/first.$file"; done
timeout 120 wine "$setup" /S /ALLUSERS >>"$top/wine.out" 2>&1 || fail "the setup program did not install: $?"
code=$(run "msiexec /i \"$(win_path "$msi")\" /qn")
if [ -z "$code" ] || [ "$code" = 0 ]; then
    fail "the MSI package installed beside the setup program's install for everyone (exit '$code')"
fi
[ -e "$inst/uninstall.exe" ] || fail "the refused MSI package touched the setup program's install"
info "msiexec /x kept the users' files and the school's; the package refused beside /ALLUSERS (exit $code)"

echo
echo "PASS: the installs for everyone under Wine"
