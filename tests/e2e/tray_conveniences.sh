#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the tray's conveniences, driven like a user under Xvfb at
# 1920x1080 with openbox as window manager and a real freedesktop system tray
# (trayer, XEmbed). The working directory's name holds blanks, quotes, "$",
# "`", "%" and a backslash; the program itself lies in a folder whose name
# holds a "%". It checks that:
#   - with a tray present, no "系统托盘不可用" line is logged;
#   - a left click on the tray icon opens the settings page;
#   - "开机启动" in the tray menu writes ${XDG_CONFIG_HOME}/autostart/vorlix.desktop;
#   - that entry, started the way a desktop session starts it (gio launch),
#     starts this program in this working directory and runs nothing else;
#   - "开机启动" again removes the entry; "退出" (now the last item) quits;
#   - a right click on the floating bar opens the same menu.
#
#   tray_conveniences.sh <path of the built vorlix> <run dir holding lang/ and sound/>
#
# Exit 0: passed; 1: failed (a screenshot is kept and its path printed);
# 77: skipped because a tool is missing.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh" || exit 1

readonly SCREEN_W=1920 SCREEN_H=1080
readonly BUDGET_SECONDS=150
# Every character here would end a quote, expand, run a command or start a
# field code if the entry were written carelessly.
readonly WORK_NAME='work a b'\''c"d$HOME`touch PWNED`%f\n $(touch PWNED2);e'

e2e_arguments "$@"

skip_without_tools "xvfb, openbox, trayer, xdotool, x11-utils, imagemagick, libglib2.0-bin" \
    Xvfb openbox trayer xdotool xwininfo import convert od timeout gio

top=""
entry=""
e2e_traps "$BUDGET_SECONDS"

fail_dump() {
    screenshot_and_tails vorlix-e2e-conveniences-failure \
        "$work/Vorlix.log" "$top/vorlix.out" "$top/openbox.out" "$top/trayer.out"
    [ -n "$entry" ] && [ -f "$entry" ] && sed 's/^/   | vorlix.desktop: /' "$entry"
}

# choose_item <position 0..4>: the menu has five rows of equal height
# ("设置", "刷新", "开机启动", the submenu "暂停提醒", "退出").
choose_item() { choose_menu_item "$1" 5; }

# The program whose working directory is work and whose executable is
# program, other than the one given: sets found_pid.
find_program_in_work() {
    local p cwd exe
    found_pid=""
    for p in /proc/[0-9]*; do
        [ "${p#/proc/}" = "${1:-}" ] && continue
        cwd=$(readlink "$p/cwd" 2>/dev/null) || continue
        [ "$cwd" = "$work" ] || continue
        exe=$(readlink "$p/exe" 2>/dev/null) || continue
        [ "$exe" = "$program" ] || continue
        found_pid=${p#/proc/}
        return 0
    done
    return 1
}

logged_once() { (($(log_count "$1") == 1)); }

quit_from_menu() {
    open_tray_menu 2
    ((menu_h >= 75)) || fail "the menu is only $menu_h px high for five items"
    choose_item 4
    wait_for_exit 20 "choosing \"退出\""
}

# ---------------------------------------------------------------------------
step "1. Working directory with a hostile name"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-conv.XXXXXX") || fail "mktemp -d"
# The program itself runs from a folder with a '%' in its name: GLib looks
# for the program named in Exec before it turns "%%" into '%'.
mkdir -p "$top/bin 100%" && cp "$program" "$top/bin 100%/vorlix" || fail "cannot copy the program"
program="$top/bin 100%/vorlix"
new_workdir "$WORK_NAME"
# No reminder at start: the full-screen window comes up only when asked for.
printf '[General]\nis_show_BigWindow=false\n' >"$work/config.ini"
export XDG_CONFIG_HOME="$top/config"
entry="$XDG_CONFIG_HOME/autostart/vorlix.desktop"
info "working directory: $work"

# ---------------------------------------------------------------------------
step "2. X server, window manager, system tray"
start_xvfb
start_watchdog "$BUDGET_SECONDS"
session_environment
start_window_manager
start_trayer

# ---------------------------------------------------------------------------
step "3. Start the program; the tray is there, so no note about a missing one"
start_program zh_CN.UTF-8
wait_until 30 find_icon || fail "the tray icon did not dock within 30 s"
read_icon_geometry
info "icon docked at ($icon_x, $icon_y), ${icon_w}x${icon_h}"
(($(log_count "系统托盘不可用") == 0)) || fail "\"系统托盘不可用\" logged although trayer is running"

# ---------------------------------------------------------------------------
step "4. Left click on the tray icon: the settings page"
has_full_screen_window && fail "a full-screen window is up before the click"
log_mark
info "left-click the tray icon at ($icon_cx, $icon_cy)"
x mousemove "$icon_cx" "$icon_cy" click 1 || fail "xdotool click on the tray icon"
# The page that comes is the settings page, not a reminder's countdown page.
wait_for_page 30 "settings page" "a left click on the tray icon"
logged_since_mark "$(page_line "countdown page")" && fail "a left click on the tray icon brought a reminder"
wait_until 10 find_big || fail "no full-screen window after a left click on the tray icon; $(seen_windows)"
info "the settings page is up in window $(hex "$big")"
screenshot "$(shot_file settings)" || fail "screenshot"
# The window keeps above the panel while it is up, so close the page: its
# button is centred under the reminder group (x 1056 + 768 / 2 on this
# screen), the lowest light thing below the middle of the screen in that
# column, under the reminder times.
close_y=$(pixel_column "$(shot_file settings)" 1440 | awk 'NR > 540 && $1 >= 200 && $2 >= 200 && $3 >= 200 {bottom = NR - 1} END {if (bottom) print bottom - 16}')
[ -n "$close_y" ] || fail "the settings page's close button was not found in column x 1440"
info "click \"关闭设置\" at (1440, $((close_y + 8)))"
x mousemove 1440 "$((close_y + 8))" click 1 || fail "xdotool click on the close button"
wait_until 20 no_full_screen || fail "the settings page did not close; $(seen_windows)"

# ---------------------------------------------------------------------------
step "5. \"开机启动\" writes the login entry"
[ -e "$entry" ] && fail "the entry exists before it was asked for"
open_tray_menu 2
choose_item 2
wait_until 20 test -f "$entry" || fail "no $entry after choosing \"开机启动\""
wait_until 20 logged_once "开机启动已开启" || fail "no \"开机启动已开启\" line in Vorlix.log"
sed 's/^/   | /' "$entry"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
    info "desktop-file-validate accepts it"
fi
(($(grep -c '=' "$work/config.ini") <= 17)) || fail "config.ini gained a key"

step "6. Quit from the fourth item"
quit_from_menu

# ---------------------------------------------------------------------------
step "7. The entry, started as a session starts it"
log_mark
(cd "$top" && gio launch "$entry") >"$top/gio.out" 2>&1 || fail "gio launch failed: $(cat "$top/gio.out")"
found_pid=""
wait_until 30 find_program_in_work || fail "no process of $program with the working directory $work after gio launch"
# A program started by gio is no child of this script: it is watched, and
# stopped, by its id.
vorlix_pid=$found_pid
vorlix_exited=0
vorlix_child=0
info "gio started pid $vorlix_pid: $(readlink "/proc/$vorlix_pid/exe") in the working directory"
wait_for_log 30 "配置文件读取成功！" "gio launch: the launched program did not read config.ini in the working directory"
pwned=$(find "$top" -name 'PWNED*' 2>/dev/null; ls -d / "${HOME:-/}" 2>/dev/null | while read -r d; do ls -d "$d"/PWNED* 2>/dev/null; done)
[ -z "$pwned" ] || fail "a part of the name ran as a command: $pwned"
info "nothing else ran (no PWNED files)"

# An editor saves the time list by renaming a new file over it: the running
# program reads it again by itself, with one line in the log.
log_mark
printf '07:00:00\nnote\n' >"$work/timelist.new" && mv "$work/timelist.new" "$work/timelist"
wait_for_log 20 "时间列表文件已更改，已重新读取！" "the edit of timelist: it was not read again"
read_once() { (($(log_since_mark | grep -c -F "时间列表文件已更改，已重新读取！") == 1)); }
stays 1 read_once || fail "one edit of timelist was read more than once"
[ "$(cat "$work/timelist")" = $'07:00:00\nnote' ] || fail "timelist changed after it was read"
info "the edited timelist was read again once"

# ---------------------------------------------------------------------------
step "8. Right click on the floating bar opens the menu"
bar_window() {
    local w gx gy gw gh
    bar=""
    for w in $(visible_windows); do
        read -r gx gy gw gh <<<"$(geometry "$w")"
        if [ "${gh:-}" = 50 ] && ((${gy:-99} <= 40)); then
            bar="$w $gx $gy $gw"
            return 0
        fi
    done
    return 1
}
wait_until 20 bar_window || fail "no floating bar; $(seen_windows)"
read -r _ bx by bw <<<"$bar"
open_menu_at "$((bx + bw / 2))" "$((by + 25))" "the floating bar" 1
((menu_h >= 75)) || fail "the bar's menu is only $menu_h px high for five items"
info "the menu opened from the bar"
x key Escape
menu_closed() { ! visible_windows | grep -qx "$menu_window"; }
wait_until 10 menu_closed || fail "Escape left the bar's menu open; $(seen_windows)"

# ---------------------------------------------------------------------------
step "9. \"开机启动\" again removes the entry; quit"
wait_until 30 find_icon || fail "the tray icon of the launched program did not dock"
read_icon_geometry
open_tray_menu 2
choose_item 2
gone_entry() { [ ! -e "$entry" ]; }
wait_until 20 gone_entry || fail "$entry is still there after choosing \"开机启动\" again"
wait_until 20 logged_once "开机启动已关闭" || fail "no \"开机启动已关闭\" line in Vorlix.log"
quit_from_menu

echo
echo "PASS: left click opens the settings page, start at login written, launched in the hostile directory and removed, the bar's right click opens the menu"
exit 0
