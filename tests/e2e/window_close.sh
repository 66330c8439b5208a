#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the window manager's close (openbox's Alt+F4) on each page
# of the full-screen window, under Xvfb with openbox and trayer, in an empty
# working directory: on the welcome page it is the start button (the settings
# page follows), on the settings page the close button (the page fades out);
# each time the tray's Settings brings the page back. After a preview the
# countdown page gives the keyboard back to the client the user typed into
# before, and a close request sent to it through the window manager ends the
# reminder. The program ends through the tray's Quit.
#
#   window_close.sh <path of the built vorlix> <run dir holding lang/ and sound/>
#
# Exit 0: passed; 1: failed (a screenshot is kept and its path printed);
# 77: skipped because a tool is missing.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh" || exit 1

readonly SCREEN_W=1920 SCREEN_H=1080
readonly BUDGET_SECONDS=120

e2e_arguments "$@"

skip_without_tools "xvfb, trayer, openbox, xdotool, wmctrl, x11-utils, imagemagick" \
    Xvfb trayer openbox xdotool wmctrl xwininfo xprop xev import convert od timeout

top=""
e2e_traps "$BUDGET_SECONDS"

fail_dump() {
    screenshot_and_tails vorlix-e2e-close-failure "$top/work/Vorlix.log" "$top/vorlix.out" "$top/openbox.out"
}

# alt_f4 <what>: openbox's close of its active window, once that is the page.
alt_f4() {
    wait_until 20 page_is_active || fail "the $1 is not the window manager's active window (it is $(active_window)); $(seen_windows)"
    info "Alt+F4 on the $1 (focus on $(hex "$(focused_window)"))"
    x key --clearmodifiers alt+F4 || fail "xdotool key alt+F4"
}

# tray_settings: the tray menu's "设置"; the settings page must come with the
# keyboard.
tray_settings() {
    log_mark
    open_tray_menu 2
    choose_menu_item 0
    wait_for_page 30 "settings page" "the tray's \"设置\" ($1)"
    wait_until 10 page_has_focus || fail "the settings page has not the keyboard ($1); $(seen_windows)"
    info "the settings page is up in window $(hex "$big") with the keyboard ($1)"
}

step "1. Working directory, X server, window manager, tray"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-close.XXXXXX") || fail "mktemp -d"
new_workdir work
start_xvfb
start_watchdog "$BUDGET_SECONDS"
session_environment
start_window_manager
start_trayer
start_focus_holder

step "2. Welcome page: Alt+F4 is its start button"
log_mark
start_program zh_CN.UTF-8
info "$program started, pid $vorlix_pid"
wait_for_page 30 "welcome page" "the start"
wait_until 10 page_has_focus || fail "the welcome page has not the keyboard; $(seen_windows)"
log_mark
alt_f4 "welcome page"
wait_for_log 20 "配置文件读取成功！" "Alt+F4 on the welcome page: it did not start"
wait_for_page 30 "settings page" "Alt+F4 on the welcome page"
wait_until 10 page_has_focus || fail "after Alt+F4 on the welcome page the settings page has not the keyboard; $(seen_windows)"
info "the welcome page went as by its start button; the settings page is up in $(hex "$big")"

step "3. Settings page: Alt+F4 is its close button; the tray brings it back"
for round in 1 2; do
    alt_f4 "settings page"
    wait_until 20 no_full_screen || fail "Alt+F4 did not close the settings page (round $round); $(seen_windows)"
    info "the settings page faded out"
    wait_until 30 find_icon || fail "the tray icon is not docked"
    read_icon_geometry
    tray_settings "round $round"
done

step "4. Preview: the countdown page gives the keyboard back"
# The user typed into the holder before opening the settings page.
wait_until 20 find_preview || fail "no \"预览\" button found in column x $PREVIEW_X"
bar_text_before=$(grep '^SmallWindow_text=' "$work/config.ini")
presses_before=$(holder_key_presses)
log_mark
info "click \"预览\" at ($PREVIEW_X, $preview_y)"
preview_at=$(now_ms)
x mousemove "$PREVIEW_X" "$preview_y" click 1 || fail "xdotool click on the preview button"
not_ours() { local f; f=$(focused_window); [ -n "$f" ] && [ "$f" != "$big" ]; }
wait_until 10 not_ours || fail "the countdown page kept the keyboard after the preview"
has_full_screen_window || fail "no countdown page after the preview"
info "keyboard focus after the preview: $(hex "$(focused_window)") (holder $(hex "$holder"), page $(hex "$big"))"
[ "$(focused_window)" = "$holder" ] || fail "the keyboard did not go back to the client typed into before"
x type --delay 20 "kk" || fail "xdotool type"
got_keys() { (($(holder_key_presses) - presses_before >= 2)); }
wait_until 10 got_keys || fail "keys typed during the reminder did not reach the focused client"
[ "$(grep '^SmallWindow_text=' "$work/config.ini")" = "$bar_text_before" ] ||
    fail "keys typed during the reminder went into the hidden bar-text field"
info "the holder got the keys; config.ini's bar text is unchanged"

step "5. The window manager's close on the countdown page ends the reminder"
# In its first second the countdown page ignores a close, as a click: the
# close comes once the page is up.
wait_for_page 20 "countdown page" "the preview"
end_reminder "$preview_at" "the window manager's close" wmctrl -i -c "$big"
stays 1 no_full_screen || fail "the reminder window came back"
tray_settings "after the reminder"
alt_f4 "settings page"
wait_until 20 no_full_screen || fail "Alt+F4 did not close the settings page; $(seen_windows)"

step "6. Quit from the tray"
open_tray_menu 2
choose_menu_item 2
wait_for_exit 20 "\"退出\""
echo "PASS"
exit 0
