#!/usr/bin/env bash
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
openbox_pid=""
launched=0

cleanup() {
    trap - EXIT INT TERM
    stop_pid "$watchdog_pid"
    watchdog_pid=""
    # A program started by gio is no child of this script: stop it by its id.
    if ((launched)) && [ -n "$vorlix_pid" ] && kill -0 "$vorlix_pid" 2>/dev/null; then
        kill -TERM "$vorlix_pid" 2>/dev/null
        vorlix_exited=1
    fi
    stop_display
    stop_pid "$openbox_pid"
    [ -n "$top" ] && rm -rf "$top"
}
e2e_traps "$BUDGET_SECONDS"

fail_dump() {
    screenshot_and_tails vorlix-e2e-conveniences-failure \
        "$work/Vorlix.log" "$top/vorlix.out" "$top/openbox.out" "$top/trayer.out"
    [ -n "$entry" ] && [ -f "$entry" ] && sed 's/^/   | vorlix.desktop: /' "$entry"
}

# choose_item <position 0..4>: the menu has five rows of equal height
# ("设置", "刷新", "开机启动", the submenu "暂停提醒", "退出").
choose_item() {
    local cx=$((menu_x + menu_w / 2)) cy=$((menu_y + menu_h * (2 * $1 + 1) / 10))
    sleep 0.3
    info "click menu item $1 at ($cx, $cy)"
    x mousemove "$cx" "$cy" click 1 || fail "xdotool click on the menu"
}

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

quit_from_menu() {
    open_tray_menu 2
    ((menu_h >= 75)) || fail "the menu is only $menu_h px high for five items"
    choose_item 4
    local end=$((SECONDS + 10))
    while kill -0 "$vorlix_pid" 2>/dev/null && ((SECONDS < end)); do sleep 0.05; done
    kill -0 "$vorlix_pid" 2>/dev/null && fail "the program was still running 10 s after choosing \"退出\""
    if ((!launched)); then
        wait "$vorlix_pid"
        local rc=$?
        ((rc == 0)) || fail "exit code $rc after \"退出\", expected 0"
        info "the program exited with code 0"
    else
        info "the program exited"
    fi
    vorlix_exited=1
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
openbox --sm-disable >"$top/openbox.out" 2>&1 &
openbox_pid=$!
sleep 0.5
kill -0 "$openbox_pid" 2>/dev/null || fail "openbox ended at start-up"
info "openbox (pid $openbox_pid)"
start_trayer

# ---------------------------------------------------------------------------
step "3. Start the program; the tray is there, so no note about a missing one"
start_program zh_CN.UTF-8
wait_until 15 find_icon || fail "the tray icon did not dock within 15 s"
read_icon_geometry
info "icon docked at ($icon_x, $icon_y), ${icon_w}x${icon_h}"
(($(log_count "系统托盘不可用") == 0)) || fail "\"系统托盘不可用\" logged although trayer is running"

# ---------------------------------------------------------------------------
step "4. Left click on the tray icon: the settings page"
big=""
find_big() { big=$(full_screen_window); [ -n "$big" ]; }
has_full_screen_window && fail "a full-screen window is up before the click"
opened=0
for attempt in 1 2 3; do
    info "left-click the tray icon at ($icon_cx, $icon_cy), try $attempt"
    x mousemove "$icon_cx" "$icon_cy" click 1 || fail "xdotool click on the tray icon"
    if wait_until 3 find_big; then
        opened=1
        break
    fi
done
((opened)) || fail "no full-screen window after a left click on the tray icon"
# A reminder would have faded out after 5.25 s; the settings page holds.
sleep 6
has_full_screen_window || fail "the full-screen window went away: it was no settings page"
info "full-screen window $(printf '0x%x' "$big") still up 6 s later: the settings page holds"
screenshot "$(shot_file settings)" || fail "screenshot"
# The window keeps above the panel while it is up, so close the page: its
# button is centred under the reminder group (x 1056 + 768 / 2 on this
# screen), the lowest light thing below the middle of the screen in that
# column, under the reminder times.
close_y=$(pixel_column "$(shot_file settings)" 1440 | awk 'NR > 540 && $1 >= 200 && $2 >= 200 && $3 >= 200 {bottom = NR - 1} END {if (bottom) print bottom - 16}')
[ -n "$close_y" ] || fail "the settings page's close button was not found in column x 1440"
info "click \"关闭设置\" at (1440, $((close_y + 8)))"
x mousemove 1440 "$((close_y + 8))" click 1 || fail "xdotool click on the close button"
no_full_screen() { ! has_full_screen_window; }
wait_until 5 no_full_screen || fail "the settings page did not close"

# ---------------------------------------------------------------------------
step "5. \"开机启动\" writes the login entry"
[ -e "$entry" ] && fail "the entry exists before it was asked for"
open_tray_menu 2
choose_item 2
wait_until 5 test -f "$entry" || fail "no $entry after choosing \"开机启动\""
(($(log_count "开机启动已开启") == 1)) || fail "no \"开机启动已开启\" line in Vorlix.log"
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
reads_before=$(log_count "配置文件读取成功！")
(cd "$top" && gio launch "$entry") >"$top/gio.out" 2>&1 || fail "gio launch failed: $(cat "$top/gio.out")"
launched=1
found_pid=""
wait_until 10 find_program_in_work || fail "no process of $program with the working directory $work after gio launch"
vorlix_pid=$found_pid
vorlix_exited=0
info "gio started pid $vorlix_pid: $(readlink "/proc/$vorlix_pid/exe") in the working directory"
reread() { (($(log_count "配置文件读取成功！") > reads_before)); }
wait_until 10 reread || fail "the launched program did not read config.ini in the working directory"
pwned=$(find "$top" -name 'PWNED*' 2>/dev/null; ls -d / "${HOME:-/}" 2>/dev/null | while read -r d; do ls -d "$d"/PWNED* 2>/dev/null; done)
[ -z "$pwned" ] || fail "a part of the name ran as a command: $pwned"
info "nothing else ran (no PWNED files)"

# An editor saves the time list by renaming a new file over it: the running
# program reads it again by itself, with one line in the log.
printf '07:00:00\nnote\n' >"$work/timelist.new" && mv "$work/timelist.new" "$work/timelist"
reread_list() { (($(log_count "时间列表文件已更改，已重新读取！") >= 1)); }
wait_until 5 reread_list || fail "the edited timelist was not read again"
sleep 1
(($(log_count "时间列表文件已更改，已重新读取！") == 1)) || fail "one edit of timelist was read more than once"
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
wait_until 10 bar_window || fail "no floating bar"
read -r _ bx by bw <<<"$bar"
before=$(visible_windows)
info "right-click the bar at ($((bx + bw / 2)), $((by + 25)))"
x mousemove "$((bx + bw / 2))" "$((by + 25))" click 3 || fail "xdotool right-click on the bar"
bar_menu() {
    local w g
    for w in $(comm -13 <(echo "$before") <(visible_windows)); do
        g=$(geometry "$w")
        [ -n "$g" ] && (($(cut -d' ' -f4 <<<"$g") >= 60)) && return 0
    done
    return 1
}
wait_until 3 bar_menu || fail "no menu after a right click on the floating bar"
info "the menu opened from the bar"
x key Escape
sleep 0.3

# ---------------------------------------------------------------------------
step "9. \"开机启动\" again removes the entry; quit"
wait_until 10 find_icon || fail "the tray icon of the launched program did not dock"
read_icon_geometry
open_tray_menu 2
choose_item 2
gone_entry() { [ ! -e "$entry" ]; }
wait_until 5 gone_entry || fail "$entry is still there after choosing \"开机启动\" again"
(($(log_count "开机启动已关闭") == 1)) || fail "no \"开机启动已关闭\" line in Vorlix.log"
quit_from_menu

echo
echo "PASS: left click opens the settings page, start at login written, launched in the hostile directory and removed, the bar's right click opens the menu"
exit 0
