#!/usr/bin/env bash
# The portable Windows folder, tested under Wine on Xvfb with openbox and a
# real system tray (trayer, to which Wine hands the program's tray icon):
#   - vorlix.exe as built: a 64-bit GUI program with icon group 101 and its
#     ten images, the version block's strings and the manifest;
#   - the folder is complete: every DLL any file in it imports is in it or is
#     one of Windows' own;
#   - first start in a folder named with a blank: the
#     welcome page, then config.ini, timelist and Vorlix.log beside vorlix.exe,
#     with CR LF line ends and the Chinese text intact;
#   - the tray icon reaches the tray; its menu: "开机启动" writes a shortcut in
#     the Startup folder that starts the program in its folder, and removes it
#     again; "刷新"; "退出" ends the program with 0;
#   - a listed time brings the reminder, and a click ends it;
#   - at 150 % (Wine's LogPixels 144), the countdown page, the bar and the
#     settings page lie on the screen.
# Screenshots go to $VORLIX_WINDOWS_SHOTS when it names a folder.
#
#   windows_wine.sh <portable folder>
#
# Exit 0: passed; 1: failed (a screenshot is kept and its path printed);
# 77: skipped because a tool is missing.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$here/x_session.sh" || exit 1

readonly BUDGET_SECONDS=420
SCREEN_W=1920 SCREEN_H=1080

if (($# < 1)); then
    echo "usage: $0 <portable folder>" >&2
    exit 2
fi
portable=$(realpath -e "$1") || { echo "FAIL: no folder at '$1'"; exit 1; }
shots=${VORLIX_WINDOWS_SHOTS:-}
# VORLIX_WINE_TRAY=0 leaves out the steps that go through the tray icon. In
# about half the runs here Wine docks the icon's socket but never draws or
# feeds the icon, so the suite runs without them and scripts/windows.sh runs
# them (tried up to three times).
tray=${VORLIX_WINE_TRAY:-1}

missing=$(missing_tools wine wineserver Xvfb openbox trayer xdotool xwininfo xprop import convert python3 \
    x86_64-w64-mingw32-objdump)
if [ -n "$missing" ]; then
    echo "SKIP: missing $missing (scripts/windows.sh installs them)"
    exit 77
fi

top=$(mktemp -d /tmp/vorlix-wine.XXXXXX)
cleanup() {
    trap - EXIT INT TERM
    stop_pid "$watchdog_pid"
    WINEPREFIX="$top/prefix" timeout 20 wineserver -k 2>/dev/null
    stop_display
    stop_pid "$wm_pid"
    rm -rf "$top"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT
trap 'echo "FAIL: watchdog: the test took longer than $BUDGET_SECONDS s"; fail_dump; exit 1' TERM

fail_dump() {
    screenshot_and_tails vorlix-wine-failure "$work/Vorlix.log" "$top/vorlix.out" "$top/wine.out"
}
fail() {
    echo "FAIL: $*"
    fail_dump
    exit 1
}
keep_shot() { # <name>: the screen now, into $shots when it is set
    [ -n "$shots" ] || return 0
    mkdir -p "$shots" && screenshot "$shots/$1.png" && info "screenshot $shots/$1.png"
}

export WINEPREFIX="$top/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

# Wine names each X window's class after the program that made it, and puts
# the Windows process's id on it.
visible_windows() { x search --onlyvisible --class '^vorlix\.exe$' 2>/dev/null | sort; }
all_windows() { x search --class '^vorlix\.exe$' 2>/dev/null | sort; }

# Wine's tray icons are windows of its desktop process, docked into trayer's
# panel: the icon is any window below the panel's own.
find_icon() {
    # A docked icon's socket is icon-sized; trayer also keeps a 1x1 window.
    icon=$(timeout 10 xwininfo -id "$panel" -children 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) .*  \([0-9]*\)x\([0-9]*\)+.*/\1 \2 \3/p' |
        awk '$2 >= 16 && $3 >= 16 {print $1; exit}')
    [ -n "$icon" ] && icon=$((icon)) && [ "$(timeout 10 xwininfo -id "$icon" | sed -n 's/ *Map State: *//p')" = IsViewable ]
}

# start_program: vorlix.exe started in its own folder, as a double click in
# Explorer starts it; sets vorlix_pid to the Windows process's id.
start_program() {
    (cd "$work" && exec wine vorlix.exe) >>"$top/vorlix.out" 2>&1 &
    wine_pid=$!
    vorlix_pid=""
    local end=$((SECONDS + 30))
    while ((SECONDS < end)); do
        vorlix_pid=$(pgrep -n -f '(^|[\\/])vorlix\.exe$' || true)
        [ -n "$vorlix_pid" ] && break
        kill -0 "$wine_pid" 2>/dev/null || fail "wine ended before vorlix.exe ran: $(tail -5 "$top/vorlix.out")"
        sleep 0.2
    done
    [ -n "$vorlix_pid" ] || fail "no vorlix.exe process 30 s after starting it"
    vorlix_exited=0
    info "vorlix.exe runs (pid $vorlix_pid) in $work"
}
vorlix_alive() {
    kill -0 "$wine_pid" 2>/dev/null && return 0
    fail "vorlix.exe ended on its own: $(tail -5 "$top/vorlix.out")"
}

# choose_item <position> <count>: rows of equal height.
choose_item() {
    local cx=$((menu_x + menu_w / 2)) cy=$((menu_y + menu_h * (2 * $1 + 1) / (2 * $2)))
    sleep 0.3
    info "click menu item $1 of $2 at ($cx, $cy)"
    x mousemove "$cx" "$cy" click 1 || fail "xdotool click on the menu"
}
# The menu: the program's newly visible window that is no full-screen one
# (Wine maps the hidden full-screen window again now and then).
new_menu_window() {
    local w g
    menu=""
    for w in $(comm -13 <(echo "$before") <(visible_windows)); do
        g=$(geometry "$w")
        read -r menu_x menu_y menu_w menu_h <<<"$g"
        if [ -n "$g" ] && ((menu_h >= 30 && menu_w < SCREEN_W)); then
            menu=$w
            return 0
        fi
    done
    return 1
}
tray_menu() { # opens the tray menu; sets menu, menu_x, menu_y, menu_w, menu_h
    wait_until 20 find_icon || fail "the tray icon is not in trayer's panel"
    read_icon_geometry
    local attempt
    for attempt in 1 2 3 4 5; do
        sleep 1
        before=$(visible_windows)
        info "right-click the tray icon at ($icon_cx, $icon_cy), try $attempt"
        # Wine's tray takes a click only after the pointer has moved over it.
        x mousemove $((icon_cx - 4)) $((icon_cy - 4)) sleep 0.2 mousemove "$icon_cx" "$icon_cy" sleep 0.2 click 3 \
            || fail "xdotool right-click on the tray icon"
        wait_until 3 new_menu_window && break
    done
    [ -n "$menu" ] || fail "no menu appeared after right-clicking the tray icon"
    info "menu at ($menu_x, $menu_y), ${menu_w}x${menu_h}"
}
tray_choose() { # <position> of the four items
    tray_menu
    choose_item "$1" 4
}

# The floating bar: a visible window at the top edge, <height> px high,
# wholly on the screen.
bar_on_screen() {
    local w gx gy gw gh
    for w in $(visible_windows); do
        read -r gx gy gw gh <<<"$(geometry "$w")"
        if [ "${gy:-}" = 0 ] && [ "${gh:-}" = "$1" ] && ((gx >= 0 && gx + gw <= SCREEN_W)); then
            return 0
        fi
    done
    return 1
}

quit_from_tray() {
    # The last item by the keyboard: Up from no selection wraps to it, at any
    # scale and whatever the menu's margins.
    tray_menu
    sleep 0.3
    x key Up Return
    local end=$((SECONDS + 15)) rc
    while kill -0 "$wine_pid" 2>/dev/null && ((SECONDS < end)); do sleep 0.2; done
    kill -0 "$wine_pid" 2>/dev/null && fail "vorlix.exe still ran 15 s after \"退出\""
    wait "$wine_pid"
    rc=$?
    ((rc == 0)) || fail "exit code $rc after \"退出\""
    info "exit code 0"
}

crlf_only() { # <file>: every line ends in CR LF, and there is at least one
    python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
lines = data.split(b"\n")
sys.exit(0 if len(lines) > 1 and lines[-1] == b"" and all(l.endswith(b"\r") for l in lines[:-1]) else 1)
PY
}

start_watchdog "$BUDGET_SECONDS"

# ---------------------------------------------------------------------------
step "1. The executable as built"
python3 "$root_dir/packaging/tests/res_check.py" "$portable/vorlix.exe" 2>&1 | sed 's/^/   /'
((PIPESTATUS[0] == 0)) || fail "the resources of vorlix.exe"
info "GUI subsystem, icon group 101 with ten images, version block and manifest as built"

step "2. A Wine prefix, and the folder is complete"
started=$SECONDS
DISPLAY="" timeout 120 wineboot -i >"$top/wine.out" 2>&1 || fail "wineboot could not make a prefix"
info "prefix made in $((SECONDS - started)) s"
# Xvfb's RandR output reads as disconnected, and Wine then takes a 1024x768
# desktop; without RandR, Wine takes the X screen's size.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >>"$top/wine.out" 2>&1 \
    || fail "could not turn off Wine's use of RandR"
# Wine's desktop process, started by wineboot, keeps the size it took.
timeout 30 wineserver -k
timeout 30 wineserver -w
system32="$WINEPREFIX/drive_c/windows/system32"
absent=""
for file in "$portable"/*.exe "$portable"/*.dll "$portable"/*/*.dll; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        [ -e "$portable/$dll" ] && continue
        # API sets are names the loader maps to system DLLs, never files.
        case ${dll,,} in api-ms-win-* | ext-ms-*) continue ;; esac
        [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
        absent+=" ${file#"$portable"/}:$dll"
    done
done
[ -z "$absent" ] || fail "DLLs imported but neither in the folder nor Windows' own:$absent"
info "every import of $(find "$portable" -name '*.dll' -o -name '*.exe' | wc -l) files is in the folder or Windows' own"
for need in platforms/qwindows.dll lang/en.qm sound/countdown.wav sound/heartbeat.wav; do
    [ -e "$portable/$need" ] || fail "the folder lacks $need"
done

step "3. First start in a folder named with a blank"
start_xvfb
start_trayer
start_window_manager
mkdir -p "$top/drive"
# Wine 8 stores a shortcut's target without its Chinese characters, so the
# program (rightly) refuses to call such a start at login set up: the folder
# name here has a blank but no Chinese.
work="$top/drive/Vorlix portable"
cp -R "$portable" "$work" || fail "copying the folder"
start_program
wait_until 60 has_full_screen_window || fail "no welcome page within 60 s"
info "the welcome page covers the screen"
wait_until 10 test -s "$work/config.ini" || fail "no config.ini beside vorlix.exe"
crlf_only "$work/config.ini" || fail "config.ini does not end its lines in CR LF"
grep -q '^SmallWindow_text=' "$work/config.ini" || fail "config.ini lacks SmallWindow_text"
keep_shot welcome-wine-1920x1080
# "开始" lies at 864, 648 (192 x 108) on 1920 x 1080, at any scale. The page
# takes no input while its sweep runs, so the click is made again if the
# load it starts has not been logged.
for attempt in 1 2 3; do
    sleep 1.5
    x mousemove 950 690 sleep 0.2 mousemove 960 702 sleep 0.2 click 1
    wait_until 4 grep -q '配置文件读取成功！' "$work/Vorlix.log" && break
    info "no load after clicking \"开始\", try $attempt"
done
wait_until 10 test -s "$work/timelist" || fail "no timelist beside vorlix.exe after \"开始\""
crlf_only "$work/timelist" || fail "timelist does not end its lines in CR LF"
crlf_only "$work/Vorlix.log" || fail "Vorlix.log does not end its lines in CR LF"
wait_until 10 grep -q '配置文件读取成功！' "$work/Vorlix.log" || fail "Vorlix.log lacks \"配置文件读取成功！\" in UTF-8"
info "config.ini, timelist and Vorlix.log beside vorlix.exe, CR LF, Chinese intact"
wait_until 10 has_full_screen_window || fail "no settings page after \"开始\""
sleep 1
keep_shot settings-wine-1920x1080

step "4. The tray: start at login"
# Like the taskbar on Windows, the tray lies under the full-screen page.
# The window manager's close ends the settings page as its close button does.
page=$(full_screen_window) && x key --window "$page" alt+F4
wait_until 10 eval '! has_full_screen_window' || fail "the settings page stayed after Alt+F4"
info "Alt+F4 closed the settings page"
if ((tray)); then
    # Wine spells the folder "StartUp"; Windows does not care about case.
    startup=$(find "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
        -maxdepth 1 -iname startup | head -n 1)
    [ -n "$startup" ] || fail "no Startup folder in the Wine prefix"
    link="$startup/Vorlix.lnk"
    tray_choose 2
    wait_until 10 test -s "$link" || fail "no Vorlix.lnk in the Startup folder after \"开机启动\""
    grep -q '开机启动已开启' "$work/Vorlix.log" || fail "no \"开机启动已开启\" in the log"
    python3 "$here/lnk_read.py" "$link" >"$top/lnk.txt" || fail "Vorlix.lnk is no shortcut: $(cat "$top/lnk.txt")"
    sed 's/^/   | /' "$top/lnk.txt"
    grep -q '^target: .*Vorlix portable\\vorlix.exe$' "$top/lnk.txt" || fail "the shortcut does not start this vorlix.exe"
    grep -q '^folder: .*Vorlix portable$' "$top/lnk.txt" || fail "the shortcut does not start in the program's folder"
    # The shortcut started as the session starts it at login: a second process
    # in the same folder, which logs its own load.
    loads=$(grep -c '配置文件读取成功！' "$work/Vorlix.log")
    before=$(pgrep -f '(^|[\\/])vorlix\.exe$' | sort)
    (cd "$top" && wine start /unix "$link") >>"$top/wine.out" 2>&1
    wait_until 30 eval '(($(grep -c "配置文件读取成功！" "$work/Vorlix.log") > loads))' \
        || fail "the Startup shortcut did not start the program in its folder"
    second=$(comm -13 <(echo "$before") <(pgrep -f '(^|[\\/])vorlix\.exe$' | sort) | head -n 1)
    info "the shortcut started a second vorlix.exe (pid ${second:-?}) in the program's folder"
    [ -n "$second" ] && kill "$second" 2>/dev/null
    sleep 1
    tray_choose 2
    wait_until 10 eval '! test -e "$link"' || fail "Vorlix.lnk still there after \"开机启动\" again"
    grep -q '开机启动已关闭' "$work/Vorlix.log" || fail "no \"开机启动已关闭\" in the log"
    info "\"开机启动\" again removed the shortcut"
else
    info "skipped (VORLIX_WINE_TRAY=0): start at login through the tray"
fi

step "5. A listed time brings the reminder; a click ends it"
due=$(date -d '+6 seconds' +%H:%M:%S)
printf '%s\r\n' "$due" >"$work/timelist"
if ((tray)); then
    tray_choose 1
else
    wait_until 10 grep -q '时间列表文件已更改，已重新读取！' "$work/Vorlix.log" \
        || fail "the changed timelist was not read again"
    info "the changed timelist was read again by itself"
fi
wait_until 25 has_full_screen_window || fail "no reminder at the listed time $due"
info "the reminder came at $due"
sleep 1.5
keep_shot reminder-wine-1920x1080
x mousemove 960 540 click 1
wait_until 5 eval '! has_full_screen_window' || fail "a click did not end the reminder"
info "a click ended it"
# Wine takes a moment to hand the tray back once the fade is over.
sleep 2

step "6. The bar; \"退出\" ends the program with 0"
wait_until 10 bar_on_screen 50 || fail "no floating bar at the top edge"
keep_shot bar-wine-1920x1080
if ((tray)); then
    quit_from_tray
else
    timeout 20 wineserver -k
    wait "$wine_pid"
fi

step "7. At 150 % (LogPixels 144)"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >>"$top/wine.out" 2>&1
timeout 20 wineserver -k
: >"$top/vorlix.out"
start_program
wait_until 60 has_full_screen_window || fail "no start reminder at 150 %"
read -r gx gy gw gh <<<"$(geometry "$(full_screen_window)")"
info "the countdown page at ${gw}x${gh}+$gx+$gy"
sleep 1.2
keep_shot reminder-wine-150
wait_until 30 eval '! has_full_screen_window' || fail "the start reminder did not end"
wait_until 10 bar_on_screen 75 || fail "no floating bar on the screen at 150 %"
keep_shot bar-wine-150
if ((tray)); then
    tray_choose 0
    wait_until 10 has_full_screen_window || fail "no settings page at 150 %"
    sleep 1
    keep_shot settings-wine-150
    page=$(full_screen_window) && x key --window "$page" alt+F4
    wait_until 10 eval '! has_full_screen_window' || fail "the settings page stayed after Alt+F4 at 150 %"
    quit_from_tray
else
    timeout 20 wineserver -k
    wait "$wine_pid"
fi
echo
echo "PASS: vorlix.exe under Wine"
