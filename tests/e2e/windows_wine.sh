#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
source "$here/wine_session.sh" || exit 1

readonly BUDGET_SECONDS=480
SCREEN_W=1920 SCREEN_H=1080

portable=""
wine_arguments "<portable folder>" portable -- "$@"
shots=${VORLIX_WINDOWS_SHOTS:-}

wine_skip_without wine wineserver Xvfb xdotool xwininfo xprop import convert python3 \
    x86_64-w64-mingw32-objdump x86_64-w64-mingw32-gcc

work=""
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
keep_shot() { # <name>: the screen now, into $shots when it is set
    [ -n "$shots" ] || return 0
    mkdir -p "$shots" && screenshot "$shots/$1.png" && info "screenshot $shots/$1.png"
}

probe() { timeout 20 wine "$top/probe.exe" "$@" 2>>"$top/wine.out" | tr -d '\r'; }

# The program's visible top-level windows, a line each:
#   x y w h style exstyle owner task-button "title"
program_windows() { probe windows vorlix.exe; }
# The full-screen window (welcome page, reminder, settings page): the one that
# covers the whole desktop, taskbar included. (no_full_screen, end_reminder
# and the page lines of the log are x_session.sh's.)
has_full_screen_window() { program_windows | grep -q "^0 0 $SCREEN_W $SCREEN_H "; }
# What Wine's desktop shows of the program, for a failure message.
seen_windows() {
    echo "the program's windows: $(program_windows | tr '\n' '|'); the keyboard is with: $(probe foreground | cut -c1-90)"
}
# close_page <key> <what>: the settings page has the keyboard, and the key
# (Escape or Alt+F4) closes it.
page_has_keyboard() { probe foreground | grep -q "^vorlix\.exe 0 0 $SCREEN_W $SCREEN_H "; }
close_page() {
    wait_until 20 page_has_keyboard || fail "$2 does not have the keyboard; it is with: $(probe foreground | cut -c1-90)"
    x key "$1"
    wait_until 20 no_full_screen || fail "$2 stayed after $1; $(seen_windows)"
}
# The floating bar: at the top edge, <height> px high, wholly on the desktop.
bar_on_screen() {
    program_windows | awk -v h="$1" -v sw="$SCREEN_W" '$2 == 0 && $4 == h && $1 >= 0 && $1 + $3 <= sw {f = 1} END {exit !f}'
}
# menu_lines <y field> <h field>: the lines of a window list (on stdin) that
# are a menu of the program: below the top edge (the bar's place) and not
# full screen; the fields say where the list has y and the height.
menu_lines() { awk -v yf="$1" -v hf="$2" -v sh="$SCREEN_H" '$yf > 0 && $hf < sh'; }
# The tray menu or its submenu.
menus_open() { program_windows | menu_lines 2 4 | grep -c .; }
no_menu_open() { (($(menus_open) == 0)); }
# The menu is Wine's foreground window: keys pressed before that go to
# whichever window had it (Wine's tooltip of the icon, often).
menu_is_foreground() { probe foreground | grep '^vorlix\.exe ' | menu_lines 3 5 | grep -q .; }
# The menu's X window: the program's viewable X window that is a menu, as
# "id x y w h".
menu_x_window() {
    local w
    for w in $(x search --onlyvisible --class '^vorlix\.exe$' 2>/dev/null); do
        echo "$w $(geometry "$w")"
    done | menu_lines 3 5 | head -n 1 | cut -d' ' -f1 | grep .
}
# The X focus is on the menu's X window: keys that reach the X server before
# Wine has moved it there (a new X window each time the menu opens) were seen
# lost under load.
x_focus_on_menu() {
    local focus
    focus=$(x getwindowfocus 2>/dev/null) || return 1
    timeout 10 xwininfo -id "$focus" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        timeout 10 xprop -id "$focus" WM_CLASS 2>/dev/null | grep -q '"vorlix.exe"' &&
        echo "$focus $(geometry "$focus")" | menu_lines 3 5 | grep -q .
}

# start_program: vorlix.exe started in its own folder, as a double click in
# Explorer starts it; sets vorlix_pid to the Windows process's id.
start_program() {
    (cd "$work" && exec wine vorlix.exe) >>"$top/vorlix.out" 2>&1 &
    wine_pid=$!
    vorlix_pid=""
    found_vorlix() { vorlix_pid=$(pgrep -n -f '(^|[\\/])vorlix\.exe$') && [ -n "$vorlix_pid" ]; }
    while_starting 60 "$wine_pid" "wine, before vorlix.exe ran," found_vorlix ||
        fail "no vorlix.exe process 60 s after starting it"
    vorlix_exited=0
    info "vorlix.exe runs (pid $vorlix_pid) in $work"
}
wine_pid=""
vorlix_alive() {
    [ -z "$wine_pid" ] && return 0
    kill -0 "$wine_pid" 2>/dev/null && return 0
    fail "vorlix.exe ended on its own: $(tail -5 "$top/vorlix.out")"
}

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

# light <mean | standard_deviation> <x> <y> <w> <h>: that figure of the light
# of the screen there, 0 to 100: the mean, 0 for black; the spread, 0 for a
# plain background and far more for a drawn icon.
light() {
    screenshot "$top/now.png" || return 1
    convert "$top/now.png" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format "%[fx:int(100*$1)]" info: 2>/dev/null
}
icon_drawn() { (($(light standard_deviation $((bar_x + bar_w - cell_w)) "$bar_y" "$cell_w" "$bar_h") >= 10)); }
# The taskbar is light grey and white; the full-screen pages are dark, so the
# taskbar's strip is dark exactly when a page lies over it.
taskbar_covered() { (($(light mean 0 "$bar_y" "$SCREEN_W" "$bar_h") < 30)); }
check_covers_taskbar() { # <what>
    local line
    line=$(program_windows | grep "^0 0 $SCREEN_W $SCREEN_H ")
    read -r _ _ _ _ _ exstyle _ _ _ <<<"$line"
    ((exstyle & 0x8)) || fail "$1 is not topmost: $line"
    taskbar_covered || fail "the taskbar shows through $1"
    info "$1 covers the whole desktop, taskbar included (topmost)"
}

# Wine's tray takes a click only after it has seen the pointer over the
# icon, which it shows by the icon's tooltip: the pointer leaves the icon
# until no tooltip shows, then rests on it until one does.
tip_shows() { probe tip | grep -q "${1:-.}"; }
no_tip() { ! probe tip | grep -q .; }
point_at_icon() {
    x mousemove 10 300 || fail "xdotool mousemove"
    wait_until 20 no_tip || fail "a tooltip stays with the pointer away from the icon: $(probe tip)"
    x mousemove $((icon_cx - 3)) $((icon_cy - 3)) mousemove "$icon_cx" "$icon_cy" || fail "xdotool mousemove"
    wait_until 20 tip_shows || fail "no tooltip with the pointer on the icon at ($icon_cx, $icon_cy)"
}
tray_menu() { # opens the tray's menu with a right click
    local attempt
    for attempt in 1 2 3; do
        point_at_icon && x click 3 || fail "xdotool right-click on the tray icon"
        if wait_until 10 eval '(($(menus_open) > 0))'; then
            wait_until 20 menu_is_foreground ||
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
                wait_until 20 x_focus_on_menu || fail "the X focus did not go to the menu"
            fi
            return 0
        fi
        info "no menu after a right click, try $attempt; the keyboard is with: $(probe foreground | cut -c1-90)"
    done
    fail "no menu appeared after right-clicking the tray icon"
}
# tray_choose <keys...>: the menu opened, then those keys; Down from nothing
# chosen takes the first row, Up the last, Right opens a submenu. The last
# key closes the menus.
tray_choose() {
    tray_menu
    x key "$@" || fail "xdotool keys in the menu"
    wait_until 20 no_menu_open || fail "the menu stayed open after $*; $(seen_windows)"
}
SETTINGS=(Down Return) REFRESH=(Down Down Return) AUTOSTART=(Down Down Down Return)
QUIET_HALF_HOUR=(Down Down Down Down Right Return) RESUME=(Down Down Down Down Right Up Return) QUIT=(Up Return)

quit_from_tray() {
    tray_choose "${QUIT[@]}"
    local rc
    wine_ended() { ! kill -0 "$wine_pid" 2>/dev/null; }
    wait_until_quiet 30 wine_ended || fail "vorlix.exe still ran 30 s after \"退出\""
    wait "$wine_pid"
    rc=$?
    wine_pid=""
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

wine_session wine "$BUDGET_SECONDS"

# ---------------------------------------------------------------------------
step "1. The executable as built"
python3 "$root_dir/packaging/tests/res_check.py" "$portable/vorlix.exe" 2>&1 | sed 's/^/   /'
((PIPESTATUS[0] == 0)) || fail "the resources of vorlix.exe"
info "GUI subsystem, icon group 101 with ten images, version block and manifest as built"

step "2. A Wine prefix with its own shell, and the folder is complete"
x86_64-w64-mingw32-gcc -municode -O2 -o "$top/probe.exe" "$here/wine_shell_probe.c" 2>"$top/probe.out" \
    || fail "building the shell probe: $(cat "$top/probe.out")"
started=$SECONDS
make_prefix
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
log_mark
start_program
wait_for_page 60 "welcome page" "the first start"
check_covers_taskbar "the welcome page"
check_task_buttons "welcome page"
wait_until 20 test -s "$work/config.ini" || fail "no config.ini beside vorlix.exe"
crlf_only "$work/config.ini" || fail "config.ini does not end its lines in CR LF"
grep -q '^SmallWindow_text=' "$work/config.ini" || fail "config.ini lacks SmallWindow_text"
keep_shot welcome-wine-1920x1080
# "开始" lies at 864, 648 (192 x 108) on 1920 x 1080, at any scale; the page
# takes it once it is up.
log_mark
x mousemove 950 690 mousemove 960 702 click 1 || fail "xdotool click on \"开始\""
wait_for_log 30 "配置文件读取成功！" "clicking \"开始\": Vorlix.log lacks it in UTF-8"
wait_until 20 test -s "$work/timelist" || fail "no timelist beside vorlix.exe after \"开始\""
crlf_only "$work/timelist" || fail "timelist does not end its lines in CR LF"
crlf_only "$work/Vorlix.log" || fail "Vorlix.log does not end its lines in CR LF"
info "config.ini, timelist and Vorlix.log beside vorlix.exe, CR LF, Chinese intact"
wait_for_page 30 "settings page" "\"开始\""
check_covers_taskbar "the settings page"
check_task_buttons "settings page"
keep_shot settings-wine-1920x1080
# Alt+F4 asks the page to close, as its close button does.
close_page alt+F4 "the settings page"
info "Alt+F4 closed the settings page"

step "4. The tray: the icon, its tooltip, its left click"
wait_until 30 bar_on_screen 50 || fail "no floating bar at the top edge; $(seen_windows)"
check_task_buttons "floating bar"
wait_until_quiet 30 icon_drawn || fail "no icon drawn in the notification area"
info "the icon is drawn in the notification area's cell at ($icon_cx, $icon_cy)"
keep_shot bar-wine-1920x1080
# hover_tip <pattern>: the tooltip that shows over the icon matches.
hover_tip() {
    point_at_icon
    wait_until 20 tip_shows "$1"
}
# The first start wrote the bar's text in its language: English under an
# English Windows, Chinese under a Chinese one.
hover_tip '\(距会考还剩：\|Exam in: \)[0-9][0-9]*' || fail "the icon's tooltip does not read the time left: $(probe tip)"
info "tooltip: $(probe tip | head -n 1)"
log_mark
x click 1
wait_for_page 30 "settings page" "a left click on the icon"
info "a left click on the icon opened the settings page"
close_page Escape "the settings page"
info "it had the keyboard, and Escape closed it"

step "5. The tray's menu"
tray_menu
info "a right click opened the menu: $(program_windows | awk -v sh="$SCREEN_H" '$2 > 0 && $4 < sh {print $3 "x" $4 "+" $1 "+" $2}')"
x key Escape
wait_until 20 no_menu_open || fail "Escape left the menu open"
log_mark
tray_choose "${SETTINGS[@]}"
wait_for_page 30 "settings page" "\"设置\""
info "\"设置\" opened the settings page"
close_page Escape "the settings page"
log_mark
tray_choose "${REFRESH[@]}"
wait_for_log 30 "配置文件读取成功！" "\"刷新\": it read no files"
info "\"刷新\" read the files again"
# "暂停提醒": the submenu opens on the right, its first row is 30 minutes;
# the tooltip says until when. "恢复提醒" is its last row.
log_mark
tray_choose "${QUIET_HALF_HOUR[@]}"
wait_for_log 30 "提醒已暂停至 " "\"暂停提醒\" > \"30 分钟\": it paused nothing"
until_time=$(tr -d '\r' <"$work/Vorlix.log" | sed -n 's/.*提醒已暂停至 [0-9-]* \([0-9:]*\)$/\1/p' | tail -n 1)
[ -n "$until_time" ] || fail "no time in the log's \"提醒已暂停至\" line"
hover_tip "${until_time%:*}" || fail "the tooltip does not say until when reminders are paused: $(probe tip)"
info "\"30 分钟\" paused reminders until $until_time; tooltip: $(probe tip | head -n 1)"
log_mark
tray_choose "${RESUME[@]}"
wait_for_log 30 "提醒已恢复" "\"恢复提醒\": it did not resume reminders"
info "\"恢复提醒\" resumed them"

# Wine spells the folder "StartUp"; Windows does not care about case.
startup=$(find "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
    -maxdepth 1 -iname startup | head -n 1)
[ -n "$startup" ] || fail "no Startup folder in the Wine prefix"
link="$startup/Vorlix.lnk"
log_mark
tray_choose "${AUTOSTART[@]}"
wait_until 30 test -s "$link" || fail "no Vorlix.lnk in the Startup folder after \"开机启动\""
wait_for_log 30 "开机启动已开启" "\"开机启动\""
python3 "$here/lnk_read.py" "$link" >"$top/lnk.txt" || fail "Vorlix.lnk is no shortcut: $(cat "$top/lnk.txt")"
sed 's/^/   | /' "$top/lnk.txt"
grep -q '^target: .*Vorlix portable\\vorlix.exe$' "$top/lnk.txt" || fail "the shortcut does not start this vorlix.exe"
grep -q '^folder: .*Vorlix portable$' "$top/lnk.txt" || fail "the shortcut does not start in the program's folder"
# The shortcut started as the session starts it at login: a second copy in the
# same folder, which finds the first one running, hands it the settings page
# and ends.
others=$(pgrep -f '(^|[\\/])vorlix\.exe$' | sort)
log_mark
(cd "$top" && wine start /unix "$link") >>"$top/wine.out" 2>&1
wait_for_page 60 "settings page" "the Startup shortcut's copy: it did not bring up the settings page"
info "the shortcut's copy brought up the running copy's settings page"
wait_until 60 eval '[ "$(pgrep -f "(^|[\\/])vorlix\.exe$" | sort)" = "$others" ]' \
    || fail "the shortcut's copy still runs beside the first"
close_page Escape "the settings page"
log_mark
tray_choose "${AUTOSTART[@]}"
wait_until 30 eval '! test -e "$link"' || fail "Vorlix.lnk still there after \"开机启动\" again"
wait_for_log 30 "开机启动已关闭" "\"开机启动\" again"
info "\"开机启动\" again removed the shortcut"

step "6. A listed time brings the reminder; a click after its first second ends it"
list_time_ahead 4 $'\r'
wait_for_page 60 "countdown page" "the listed time $listed: no reminder"
info "the reminder came at $listed"
check_covers_taskbar "the reminder"
check_task_buttons "reminder"
keep_shot reminder-wine-1920x1080
end_reminder "$listed_ms" "a click on the reminder" x mousemove 960 540 click 1

step "7. \"退出\" ends the program with 0"
wait_until 30 bar_on_screen 50 || fail "no floating bar after the reminder; $(seen_windows)"
quit_from_tray

step "8. At 150 % (LogPixels 144)"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >>"$top/wine.out" 2>&1
timeout 20 wineserver -k
timeout 20 wineserver -w
start_shell
: >"$top/vorlix.out"
log_mark
start_program
wait_for_page 60 "countdown page" "the start at 150 %: no reminder"
check_covers_taskbar "the countdown page at 150 %"
keep_shot reminder-wine-150
wait_until 30 no_full_screen || fail "the start reminder did not end; $(seen_windows)"
wait_until 30 bar_on_screen 75 || fail "no floating bar on the screen at 150 %; $(seen_windows)"
wait_until_quiet 30 icon_drawn || fail "no icon drawn in the notification area at 150 %"
keep_shot bar-wine-150
point_at_icon
log_mark
x click 1
wait_for_page 30 "settings page" "a left click on the icon at 150 %"
keep_shot settings-wine-150
close_page alt+F4 "the settings page at 150 %"
quit_from_tray
echo
echo "PASS: vorlix.exe under Wine's own shell"
