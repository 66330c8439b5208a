#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the program under a Wayland desktop as a user's session
# starts it (WAYLAND_DISPLAY and DISPLAY set, QT_QPA_PLATFORM not): KWin
# (kwin_wayland --virtual --xwayland) or GNOME Shell (--headless), as
# VORLIX_E2E_COMPOSITOR says (kwin when unset); wayland_session.sh starts
# them and reads the windows as the compositor has them. A client the user
# types into (xev, through XWayland) holds the keyboard:
#   - the program goes through XWayland by itself and says so in its log;
#   - the start's reminder covers the whole screen in the full-screen state,
#     and the client keeps the keyboard and every key;
#   - the floating bar lies at the top edge of the work area, centred, kept
#     above, out of the task list, without the keyboard;
#   - a second start in the folder brings up the settings page, which stays
#     up and takes the keys typed (KWin withdrew it within a second before);
#     Escape closes it;
#   - without an X display (pure Wayland) the log names the platform and
#     what Wayland does not allow, and the reminder is full screen all the same.
#
#   wayland_desktops.sh <path of the built vorlix> <run dir holding lang/ and sound/>
#
# Exit 0: passed; 1: failed (a screenshot is kept and its path printed);
# 77: skipped because a tool is missing or the compositor cannot start here.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/wayland_session.sh" || exit 1

readonly SCREEN_W=1920 SCREEN_H=1080
readonly BUDGET_SECONDS=200
readonly COMPOSITOR=${VORLIX_E2E_COMPOSITOR:-kwin}

e2e_arguments "$@"
case $COMPOSITOR in
kwin)
    skip_without_tools "kwin-wayland, xwayland, dbus, libglib2.0-bin, xdotool, x11-utils, python3-gi" \
        kwin_wayland Xwayland dbus-run-session gdbus xdotool xev python3 pgrep
    ;;
gnome)
    skip_without_tools "gnome-shell, xwayland, dbus, libglib2.0-bin, xdotool, x11-utils" \
        gnome-shell Xwayland dbus-run-session dbus-daemon gdbus xdotool xev pgrep
    ;;
*)
    echo "FAIL: VORLIX_E2E_COMPOSITOR='$COMPOSITOR' is neither kwin nor gnome" >&2
    exit 1
    ;;
esac

top=""
e2e_traps "$BUDGET_SECONDS"
wayland_tree
start_watchdog "$BUDGET_SECONDS"

fail_dump() {
    local shot
    if [ -n "${compositor_pid:-}" ] && kill -0 "$compositor_pid" 2>/dev/null; then
        shot="$(dirname "$top")/vorlix-e2e-wayland-$COMPOSITOR-failure-$$.png"
        session_screenshot "$shot" 2>/dev/null && echo "   screenshot of the screen at the failure: $shot"
        echo "   the windows as $COMPOSITOR has them:"
        session_windows 2>/dev/null | sed 's/^/   | /'
    fi
    screenshot_and_tails "vorlix-e2e-wayland-$COMPOSITOR" "${work:-$top}/Vorlix.log" "$top/vorlix.out" \
        "$top/$COMPOSITOR.out"
}

# The program's window of that caption ("vorlix": the full-screen window,
# "Vorlix2": the floating bar), as the compositor has it.
program_window() { window_line "$vorlix_pid" "$1"; }
full_screen_line=""
full_screen_up() {
    full_screen_line=$(program_window vorlix)
    [ "$(window_field "$full_screen_line" 10)" = true ] &&
        [ "$(cut -d'|' -f3-6 <<<"$full_screen_line")" = "0|0|$SCREEN_W|$SCREEN_H" ]
}
no_full_screen() {
    local line
    line=$(program_window vorlix)
    [ -z "$line" ] || [ "$(window_field "$line" 10)" != true ]
}
page_active() { full_screen_up && [ "$(window_field "$full_screen_line" 11)" = true ]; }
log_has() { (($(log_count "$1") > 0)); }
key_presses_above() { (($(holder_key_presses) > $1)); }

# Whether a screenshot holds the reminder's red (the days' digits).
has_red() {
    convert "$1" -scale 192x108! -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
        awk '$1 >= 200 && $2 < 70 && $3 < 70 {n++} END {exit !(n > 0)}'
}

start_"$COMPOSITOR"
start_holder

step "the start's reminder, through XWayland, with the keyboard left to the user's window"
user_workdir xwayland $'[General]\nis_show_BigWindow=true\nlanguage=zh-CN\ntargetDateTime=2030-06-30 09:00:00\n'
start_user_program "$work"
wait_until 20 log_has "图形平台：xcb（XWayland）" || fail "no log line says the program went through XWayland"
info "log: $(grep -F '图形平台' "$work/Vorlix.log")"
wait_until 20 full_screen_up || fail "no full-screen window of the program covered the screen within 20 s"
info "the reminder: $full_screen_line"
[ "$(window_field "$full_screen_line" 7)" = true ] || fail "the reminder is not kept above: $full_screen_line"
[ "$(window_field "$full_screen_line" 8)" = true ] || fail "the reminder is in the task list: $full_screen_line"
[ "$(window_field "$full_screen_line" 11)" = false ] || fail "the reminder took the keyboard: $full_screen_line"
holder_active || fail "the user's window lost the keyboard to the reminder"
session_screenshot "$(shot_file reminder)" || fail "no screenshot from $COMPOSITOR"
has_red "$(shot_file reminder)" || fail "the screenshot shows no reminder's red"
keys=$(holder_key_presses)
as_user xdotool key --clearmodifiers x || fail "xdotool key"
wait_until 10 key_presses_above "$keys" || fail "a key typed during the reminder did not reach the user's window"
wait_until 30 no_full_screen || fail "the reminder did not end within 30 s"
holder_active || fail "the user's window lost the keyboard after the reminder"

step "the floating bar"
top_edge=0
[ "$COMPOSITOR" = gnome ] && top_edge=$(gnome_work_area | cut -d' ' -f2)
bar=$(program_window Vorlix2)
info "the bar: $bar (the work area begins at y $top_edge)"
[ -n "$bar" ] || fail "the compositor lists no floating bar"
bar_x=$(window_field "$bar" 3) bar_y=$(window_field "$bar" 4) bar_w=$(window_field "$bar" 5)
((bar_y == top_edge)) || fail "the bar lies at y $bar_y, not at the top edge $top_edge"
((bar_x == (SCREEN_W - bar_w) / 2 || bar_x == (SCREEN_W - bar_w + 1) / 2)) ||
    fail "the bar ($bar_w px wide) lies at x $bar_x, not centred"
[ "$(window_field "$bar" 7)" = true ] || fail "the bar is not kept above"
[ "$(window_field "$bar" 8)" = true ] || fail "the bar is in the task list"
[ "$(window_field "$bar" 11)" = false ] || fail "the bar has the keyboard"

step "a second start brings up the settings page, which stays and takes keys"
(cd "$work" && exec env -i HOME="$user_home" XDG_RUNTIME_DIR="$user_runtime" PATH=/usr/bin:/bin \
    WAYLAND_DISPLAY="$session_wayland" DISPLAY="$session_display" ${session_xauthority:+XAUTHORITY="$session_xauthority"} \
    DBUS_SESSION_BUS_ADDRESS="$session_bus" "${as_user_prefix[@]}" timeout 30 "$program") >>"$top/second.out" 2>&1
rc=$?
((rc == 0)) || fail "the second start ended with $rc"
wait_until 10 log_has "另一次启动请求显示设置页面" || fail "the running copy did not hear the second start"
wait_until 20 page_active || fail "the settings page did not come up with the keyboard within 20 s"
info "the settings page: $full_screen_line"
[ "$(window_field "$full_screen_line" 8)" = true ] || fail "the settings page is in the task list"
[ "$(window_field "$full_screen_line" 9)" = true ] || fail "the settings page is in the window switcher"
# The keyboard is in the bar's text: a letter typed there is saved at once.
as_user xdotool type --delay 50 "wl" || fail "xdotool type"
typed() { grep -q '^SmallWindow_text=.*wl' "$work/config.ini"; }
wait_until 15 typed || fail "the letters typed into the settings page did not reach config.ini"
page_active || fail "the settings page did not stay up with the keyboard: $(program_window vorlix)"
(($(log_count "全屏窗口已被窗口管理器收起") == 0)) || fail "the window manager put a full-screen window away"
as_user xdotool key Escape || fail "xdotool key Escape"
wait_until 10 no_full_screen || fail "Escape did not close the settings page"
stop_program

step "pure Wayland: no X display"
user_workdir wayland $'[General]\nis_show_BigWindow=true\nlanguage=zh-CN\ntargetDateTime=2030-06-30 09:00:00\n'
start_user_program "$work" DISPLAY=
wait_until 20 log_has "图形平台：wayland（没有可用的 XWayland）" || fail "the log does not say the program runs on Wayland alone"
wait_until 10 full_screen_up || fail "the reminder is not full screen under Wayland"
limits=$(grep -c -F -- "[WARNING] - Wayland 下" "$work/Vorlix.log")
((limits == 5)) || fail "the log names $limits things Wayland does not allow, not 5"
grep -F -- "[WARNING] - Wayland 下" "$work/Vorlix.log" | sed 's/^.*WARNING\] - /   log: /'
stop_program

echo
echo "PASS: under $COMPOSITOR through XWayland the reminder covers the screen and leaves the keyboard, the bar is at the top, centred, above and out of the task list, and a second start's settings page stays and takes keys; under Wayland alone the log says what it cannot honour"
