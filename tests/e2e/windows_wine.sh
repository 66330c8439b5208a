#!/usr/bin/env bash
# The portable Windows folder, tested under Wine inside Wine's own Windows
# shell (a desktop window with a taskbar, Start button, task buttons and a
# notification area, where Shell_NotifyIcon is served as Windows serves it):
#   - vorlix.exe as built: a 64-bit GUI program with icon group 101 and its
#     ten images, the version block's strings and the manifest;
#   - the folder is complete: every DLL any file in it imports is in it or is
#     one of Windows' own;
#   - first start in a folder named with a blank: the welcome page over the
#     whole desktop, taskbar included, then config.ini, timelist and
#     Vorlix.log beside vorlix.exe, with CR LF line ends and the Chinese text
#     intact; Alt+F4 closes the settings page;
#   - the tray: the icon drawn in the notification area, its tooltip reading
#     the time left, a left click opening the settings page (Escape closes
#     it), and every row of its menu: "设置", "刷新", "开机启动" (a shortcut in
#     the Startup folder that starts the program in its folder, and its
#     removal), "暂停提醒" and its submenu, "退出" (exit code 0);
#   - which of the program's windows Wine's taskbar lists, with their styles;
#   - a listed time brings the reminder over the whole desktop, taskbar
#     included, and a click after its first second ends it;
#   - at 150 % (Wine's LogPixels 144), the countdown page, the bar, the tray
#     icon and the settings page.
# Wine's shell keeps every window inside one X window, so the windows, task
# buttons, the notification area and tooltips are read from inside Wine by a
# small probe (wine_shell_probe.c, built here with MinGW).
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

readonly BUDGET_SECONDS=480
SCREEN_W=1920 SCREEN_H=1080

if (($# < 1)); then
    echo "usage: $0 <portable folder>" >&2
    exit 2
fi
portable=$(realpath -e "$1") || { echo "FAIL: no folder at '$1'"; exit 1; }
shots=${VORLIX_WINDOWS_SHOTS:-}

missing=$(missing_tools wine wineserver Xvfb xdotool xwininfo xprop import convert python3 \
    x86_64-w64-mingw32-objdump x86_64-w64-mingw32-gcc)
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
    rm -rf "$top"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT
trap 'echo "FAIL: watchdog: the test took longer than $BUDGET_SECONDS s"; fail_dump; exit 1' TERM

fail_dump() {
    local started=$SECONDS rc
    [ -s "$top/probe.exe" ] && [ -n "${DISPLAY:-}" ] && {
        echo "   the program's windows: x y w h style exstyle owner task-button title"
        probe windows vorlix.exe | sed 's/^/   | /'
        rc=${PIPESTATUS[0]}
        echo "   (the probe ended with $rc after $((SECONDS - started)) s); the window with the keyboard:"
        probe foreground | sed 's/^/   | /'
        echo "   Wine's processes:"
        ps -eo pid,stat,etime,wchan:20,args | grep -i '[.]exe' | cut -c1-150 | sed 's/^/   | /'
    }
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

probe() { timeout 20 wine "$top/probe.exe" "$@" 2>>"$top/wine.out" | tr -d '\r'; }

# The program's visible top-level windows, a line each:
#   x y w h style exstyle owner task-button "title"
program_windows() { probe windows vorlix.exe; }
# The full-screen window (welcome page, reminder, settings page): the one that
# covers the whole desktop, taskbar included.
has_full_screen_window() { program_windows | grep -q "^0 0 $SCREEN_W $SCREEN_H "; }
no_full_screen_window() { ! has_full_screen_window; }
# wait_for_page <seconds> <what>: a page takes no input while it sweeps in.
wait_for_page() {
    wait_until "$1" has_full_screen_window || fail "no $2"
    sleep 1.5
}
# close_page <key> <what>: the settings page has the keyboard, and the key
# (Escape or Alt+F4) closes it.
page_has_keyboard() { probe foreground | grep -q "^vorlix\.exe 0 0 $SCREEN_W $SCREEN_H "; }
close_page() {
    wait_until 5 page_has_keyboard || fail "$2 does not have the keyboard; it is with: $(probe foreground | cut -c1-90)"
    x key "$1"
    wait_until 10 no_full_screen_window || fail "$2 stayed after $1"
}
# The floating bar: at the top edge, <height> px high, wholly on the desktop.
bar_on_screen() {
    program_windows | awk -v h="$1" -v sw="$SCREEN_W" '$2 == 0 && $4 == h && $1 >= 0 && $1 + $3 <= sw {f = 1} END {exit !f}'
}
# The tray menu or its submenu: any other window of the program, below the top.
menus_open() { program_windows | awk -v sh="$SCREEN_H" '$2 > 0 && $4 < sh {n++} END {print n + 0}'; }
# The menu has the keyboard, in Wine and in X: keys pressed before Wine made
# it the foreground window go to whichever window had it (Wine's tooltip of
# the icon, often), and keys that reach the X server before Wine has moved the
# X focus onto the menu's own X window (a new one each time the menu opens)
# were seen lost under load.
menu_is_foreground() { probe foreground | awk -v sh="$SCREEN_H" '$1 == "vorlix.exe" && $3 > 0 && $5 < sh {f = 1} END {exit !f}'; }
# The menu's X window: the program's viewable X window below the top edge.
menu_x_window() {
    local w
    for w in $(x search --onlyvisible --class '^vorlix\.exe$' 2>/dev/null); do
        [ "$(geometry "$w" | cut -d' ' -f2)" -gt 0 ] 2>/dev/null && { echo "$w"; return 0; }
    done
    return 1
}
x_focus_on_menu() {
    local focus
    focus=$(x getwindowfocus 2>/dev/null) || return 1
    timeout 10 xwininfo -id "$focus" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        timeout 10 xprop -id "$focus" WM_CLASS 2>/dev/null | grep -q '"vorlix.exe"' &&
        [ "$(geometry "$focus" | cut -d' ' -f2)" -gt 0 ]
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
log_count() { grep -c "$1" "$work/Vorlix.log" 2>/dev/null; }

# The shell: the desktop comes up with the first Wine program that needs it
# (the registry names it), here the probe; its taskbar is at the bottom.
# Sets icon_cx and icon_cy, the middle of the program's icon: Wine's
# notification area puts the first icon shown in the rightmost cell.
shell_up() { read -r bar_x bar_y bar_w bar_h cell_w cell_h <<<"$(probe tray)" && [ -n "${cell_h:-}" ]; }
start_shell() {
    wait_until_quiet 60 shell_up || fail "no taskbar in Wine's desktop within 60 s"
    icon_cx=$((bar_x + bar_w - cell_w / 2)) icon_cy=$((bar_y + bar_h / 2))
    info "Wine's desktop ${SCREEN_W}x$SCREEN_H, taskbar at ${bar_w}x$bar_h+$bar_x+$bar_y, icon cell ${cell_w}x$cell_h"
}

# mean_light <x> <y> <w> <h>: how light the screen is there, 0 (black) to 100.
mean_light() {
    screenshot "$top/now.png" || return 1
    convert "$top/now.png" -crop "$3x$4+$1+$2" +repage -colorspace Gray -format '%[fx:int(100*mean)]' info: 2>/dev/null
}
# spread <x> <y> <w> <h>: the standard deviation of the light there, 0 to 100;
# a plain background gives 0, a drawn icon far more.
spread() {
    screenshot "$top/now.png" || return 1
    convert "$top/now.png" -crop "$3x$4+$1+$2" +repage -colorspace Gray -format '%[fx:int(100*standard_deviation)]' info: 2>/dev/null
}
icon_drawn() { (($(spread $((bar_x + bar_w - cell_w)) "$bar_y" "$cell_w" "$bar_h") >= 10)); }
# The taskbar is light grey and white; the full-screen pages are dark, so the
# taskbar's strip is dark exactly when a page lies over it.
taskbar_covered() { (($(mean_light 0 "$bar_y" "$SCREEN_W" "$bar_h") < 30)); }
check_covers_taskbar() { # <what>
    local line
    line=$(program_windows | grep "^0 0 $SCREEN_W $SCREEN_H ")
    read -r _ _ _ _ _ exstyle _ _ _ <<<"$line"
    ((exstyle & 0x8)) || fail "$1 is not topmost: $line"
    taskbar_covered || fail "the taskbar shows through $1"
    info "$1 covers the whole desktop, taskbar included (topmost)"
}

# Wine's tray takes a click only after the pointer has moved over the icon.
point_at_icon() { x mousemove $((icon_cx - 3)) $((icon_cy - 3)) sleep 0.2 mousemove "$icon_cx" "$icon_cy" sleep 0.2; }
tray_menu() { # opens the tray's menu with a right click
    local attempt
    for attempt in 1 2 3; do
        point_at_icon && x click 3 || fail "xdotool right-click on the tray icon"
        if wait_until 5 eval '(($(menus_open) > 0))'; then
            wait_until 5 menu_is_foreground ||
                fail "the menu did not take the keyboard; it is with: $(probe foreground | cut -c1-90)"
            # Wine can make the menu its foreground window before the menu's
            # X window is viewable and holds the X focus (about one run in
            # ten, at a menu opened again after Escape closed it); keys sent
            # then are lost. Windows has no X focus: where it is not on the
            # menu after 2 s, it is handed to the menu's X window, and said.
            if ! wait_until 2 x_focus_on_menu; then
                local target focus
                focus=$(x getwindowfocus)
                target=$(menu_x_window) && x windowfocus "$target" ||
                    fail "the menu has no X window to take the X focus"
                info "after 2 s the X focus was on $focus ($(timeout 10 xwininfo -id "$focus" 2>/dev/null |
                    sed -n 's/ *Map State: *//p')); it was given to the menu's X window $target"
                wait_until 5 x_focus_on_menu || fail "the X focus did not go to the menu"
            fi
            return 0
        fi
        info "no menu after a right click, try $attempt; the keyboard is with: $(probe foreground | cut -c1-90)"
    done
    fail "no menu appeared after right-clicking the tray icon"
}
# tray_choose <keys...>: the menu opened, then those keys; Down from nothing
# chosen takes the first row, Up the last, Right opens a submenu.
tray_choose() {
    tray_menu
    sleep 0.3
    x key "$@" || fail "xdotool keys in the menu"
    sleep 0.3
}
SETTINGS=(Down Return) REFRESH=(Down Down Return) AUTOSTART=(Down Down Down Return)
QUIET_HALF_HOUR=(Down Down Down Down Right Return) RESUME=(Down Down Down Down Right Up Return) QUIT=(Up Return)

quit_from_tray() {
    tray_choose "${QUIT[@]}"
    local end=$((SECONDS + 15)) rc
    while kill -0 "$wine_pid" 2>/dev/null && ((SECONDS < end)); do sleep 0.2; done
    kill -0 "$wine_pid" 2>/dev/null && fail "vorlix.exe still ran 15 s after \"退出\""
    wait "$wine_pid"
    rc=$?
    ((rc == 0)) || fail "exit code $rc after \"退出\""
    info "\"退出\" ended the program with exit code 0"
}

# Every window of the program Wine's taskbar lists must carry the tool-window
# style (0x80) and not the app-window style (0x40000): Windows lists no such
# window. Wine 8's taskbar looks only at whether a window is visible and
# unowned, so it lists them; they are shown here.
check_task_buttons() { # <state>
    local listed
    listed=$(probe buttons | grep -i '^vorlix\.exe ')
    while read -r _ style exstyle title; do
        [ -n "${exstyle:-}" ] || continue
        ((exstyle & 0x80 && !(exstyle & 0x40000))) || fail "$1: a window Windows lists in its taskbar: $style $exstyle $title"
        info "$1: Wine lists $title (style $style, exstyle $exstyle: a tool window, which Windows does not list)"
    done <<<"$listed"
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

step "2. A Wine prefix with its own shell, and the folder is complete"
x86_64-w64-mingw32-gcc -municode -O2 -o "$top/probe.exe" "$here/wine_shell_probe.c" 2>"$top/probe.out" \
    || fail "building the shell probe: $(cat "$top/probe.out")"
started=$SECONDS
DISPLAY="" timeout 120 wineboot -i >"$top/wine.out" 2>&1 || fail "wineboot could not make a prefix"
info "prefix made in $((SECONDS - started)) s"
# Every program of the prefix runs in one desktop named "shell", with
# Explorer's taskbar, as `wine explorer /desktop=shell,WxH` gives it. The size
# comes first: a program started between the two would otherwise bring up a
# "shell" desktop of Wine's default size.
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /t REG_SZ /d "${SCREEN_W}x$SCREEN_H" /f \
    >>"$top/wine.out" 2>&1 &&
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d shell /f >>"$top/wine.out" 2>&1 ||
    fail "could not give the prefix its desktop"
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
start_shell
mkdir -p "$top/drive"
# Wine 8 stores a shortcut's target without its Chinese characters, so the
# program (rightly) refuses to call such a start at login set up: the folder
# name here has a blank but no Chinese.
work="$top/drive/Vorlix portable"
cp -R "$portable" "$work" || fail "copying the folder"
start_program
wait_for_page 60 "welcome page within 60 s"
check_covers_taskbar "the welcome page"
check_task_buttons "welcome page"
wait_until 10 test -s "$work/config.ini" || fail "no config.ini beside vorlix.exe"
crlf_only "$work/config.ini" || fail "config.ini does not end its lines in CR LF"
grep -q '^SmallWindow_text=' "$work/config.ini" || fail "config.ini lacks SmallWindow_text"
keep_shot welcome-wine-1920x1080
# "开始" lies at 864, 648 (192 x 108) on 1920 x 1080, at any scale. The page
# takes no input while its sweep runs, so the click is made again if the
# load it starts has not been logged.
for attempt in 1 2 3; do
    x mousemove 950 690 sleep 0.2 mousemove 960 702 sleep 0.2 click 1
    wait_until 4 grep -q '配置文件读取成功！' "$work/Vorlix.log" && break
    info "no load after clicking \"开始\", try $attempt"
    sleep 1
done
wait_until 10 test -s "$work/timelist" || fail "no timelist beside vorlix.exe after \"开始\""
crlf_only "$work/timelist" || fail "timelist does not end its lines in CR LF"
crlf_only "$work/Vorlix.log" || fail "Vorlix.log does not end its lines in CR LF"
wait_until 10 grep -q '配置文件读取成功！' "$work/Vorlix.log" || fail "Vorlix.log lacks \"配置文件读取成功！\" in UTF-8"
info "config.ini, timelist and Vorlix.log beside vorlix.exe, CR LF, Chinese intact"
wait_for_page 10 "settings page after \"开始\""
check_covers_taskbar "the settings page"
check_task_buttons "settings page"
keep_shot settings-wine-1920x1080
# Alt+F4 asks the page to close, as its close button does.
close_page alt+F4 "the settings page"
info "Alt+F4 closed the settings page"

step "4. The tray: the icon, its tooltip, its left click"
wait_until 20 bar_on_screen 50 || fail "no floating bar at the top edge"
check_task_buttons "floating bar"
wait_until_quiet 20 icon_drawn || fail "no icon drawn in the notification area"
info "the icon is drawn in the notification area's cell at ($icon_cx, $icon_cy)"
keep_shot bar-wine-1920x1080
tip_shows() { probe tip | grep -q "$1"; }
hover_tip() { # <pattern>: the tooltip that shows over the icon matches
    local attempt
    for attempt in 1 2 3; do
        x mousemove 10 300 sleep 0.3
        point_at_icon
        wait_until 5 tip_shows "$1" && return 0
    done
    return 1
}
# The first start wrote the bar's text in its language: English under an
# English Windows, Chinese under a Chinese one.
hover_tip '\(距会考还剩：\|Exam in: \)[0-9][0-9]*' || fail "the icon's tooltip does not read the time left: $(probe tip)"
info "tooltip: $(probe tip | head -n 1)"
x click 1
wait_for_page 10 "settings page after a left click on the icon"
info "a left click on the icon opened the settings page"
close_page Escape "the settings page"
info "it had the keyboard, and Escape closed it"

step "5. The tray's menu"
tray_menu
info "a right click opened the menu: $(program_windows | awk -v sh="$SCREEN_H" '$2 > 0 && $4 < sh {print $3 "x" $4 "+" $1 "+" $2}')"
x key Escape
wait_until 5 eval '(($(menus_open) == 0))' || fail "Escape left the menu open"
tray_choose "${SETTINGS[@]}"
wait_for_page 10 "settings page from \"设置\""
info "\"设置\" opened the settings page"
close_page Escape "the settings page"
loads=$(log_count '配置文件读取成功！')
tray_choose "${REFRESH[@]}"
wait_until 10 eval '(($(log_count "配置文件读取成功！") > loads))' || fail "\"刷新\" read no files"
info "\"刷新\" read the files again"
# "暂停提醒": the submenu opens on the right, its first row is 30 minutes;
# the tooltip says until when. "恢复提醒" is its last row.
tray_choose "${QUIET_HALF_HOUR[@]}"
wait_until 10 grep -q '提醒已暂停至 ' "$work/Vorlix.log" || fail "\"暂停提醒\" > \"30 分钟\" paused nothing"
until_time=$(tr -d '\r' <"$work/Vorlix.log" | sed -n 's/.*提醒已暂停至 [0-9-]* \([0-9:]*\)$/\1/p' | tail -n 1)
[ -n "$until_time" ] || fail "no time in the log's \"提醒已暂停至\" line"
hover_tip "${until_time%:*}" || fail "the tooltip does not say until when reminders are paused: $(probe tip)"
info "\"30 分钟\" paused reminders until $until_time; tooltip: $(probe tip | head -n 1)"
tray_choose "${RESUME[@]}"
wait_until 10 grep -q '提醒已恢复' "$work/Vorlix.log" || fail "\"恢复提醒\" did not resume reminders"
info "\"恢复提醒\" resumed them"

# Wine spells the folder "StartUp"; Windows does not care about case.
startup=$(find "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
    -maxdepth 1 -iname startup | head -n 1)
[ -n "$startup" ] || fail "no Startup folder in the Wine prefix"
link="$startup/Vorlix.lnk"
tray_choose "${AUTOSTART[@]}"
wait_until 10 test -s "$link" || fail "no Vorlix.lnk in the Startup folder after \"开机启动\""
grep -q '开机启动已开启' "$work/Vorlix.log" || fail "no \"开机启动已开启\" in the log"
python3 "$here/lnk_read.py" "$link" >"$top/lnk.txt" || fail "Vorlix.lnk is no shortcut: $(cat "$top/lnk.txt")"
sed 's/^/   | /' "$top/lnk.txt"
grep -q '^target: .*Vorlix portable\\vorlix.exe$' "$top/lnk.txt" || fail "the shortcut does not start this vorlix.exe"
grep -q '^folder: .*Vorlix portable$' "$top/lnk.txt" || fail "the shortcut does not start in the program's folder"
# The shortcut started as the session starts it at login: a second copy in the
# same folder, which finds the first one running, hands it the settings page
# and ends.
others=$(pgrep -f '(^|[\\/])vorlix\.exe$' | sort)
(cd "$top" && wine start /unix "$link") >>"$top/wine.out" 2>&1
wait_for_page 30 "settings page brought up by the Startup shortcut's copy"
info "the shortcut's copy brought up the running copy's settings page"
wait_until 20 eval '[ "$(pgrep -f "(^|[\\/])vorlix\.exe$" | sort)" = "$others" ]' \
    || fail "the shortcut's copy still runs beside the first"
close_page Escape "the settings page"
tray_choose "${AUTOSTART[@]}"
wait_until 10 eval '! test -e "$link"' || fail "Vorlix.lnk still there after \"开机启动\" again"
grep -q '开机启动已关闭' "$work/Vorlix.log" || fail "no \"开机启动已关闭\" in the log"
info "\"开机启动\" again removed the shortcut"

step "6. A listed time brings the reminder; a click after its first second ends it"
due=$(date -d '+8 seconds' +%H:%M:%S)
printf '%s\r\n' "$due" >"$work/timelist"
wait_until 10 grep -q '时间列表文件已更改，已重新读取！' "$work/Vorlix.log" \
    || fail "the changed timelist was not read again"
wait_for_page 25 "reminder at the listed time $due"
info "the reminder came at $due"
check_covers_taskbar "the reminder"
check_task_buttons "reminder"
keep_shot reminder-wine-1920x1080
x mousemove 960 540 click 1
wait_until 5 no_full_screen_window || fail "a click did not end the reminder"
info "a click ended it"

step "7. \"退出\" ends the program with 0"
wait_until 10 bar_on_screen 50 || fail "no floating bar after the reminder"
quit_from_tray

step "8. At 150 % (LogPixels 144)"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >>"$top/wine.out" 2>&1
timeout 20 wineserver -k
timeout 20 wineserver -w
start_shell
: >"$top/vorlix.out"
start_program
wait_for_page 60 "start reminder at 150 %"
check_covers_taskbar "the countdown page at 150 %"
keep_shot reminder-wine-150
wait_until 30 no_full_screen_window || fail "the start reminder did not end"
wait_until 10 bar_on_screen 75 || fail "no floating bar on the screen at 150 %"
wait_until_quiet 20 icon_drawn || fail "no icon drawn in the notification area at 150 %"
keep_shot bar-wine-150
point_at_icon && x click 1
wait_for_page 10 "settings page at 150 %"
keep_shot settings-wine-150
close_page alt+F4 "the settings page at 150 %"
quit_from_tray
echo
echo "PASS: vorlix.exe under Wine's own shell"
