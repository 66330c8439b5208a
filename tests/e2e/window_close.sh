#!/usr/bin/env bash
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
big=""
find_big() { big=$(full_screen_window); [ -n "$big" ]; }
no_full_screen() { ! has_full_screen_window; }
page_has_focus() { find_big && [ "$(focused_window)" = "$big" ]; }
hex() { printf '0x%x' "${1:-0}"; }

# alt_f4 <what>: openbox's close of the focused window.
alt_f4() {
    info "Alt+F4 on the $1 (focus on $(hex "$(focused_window)"))"
    x key --clearmodifiers alt+F4 || fail "xdotool key alt+F4"
}

# tray_settings: the tray menu's "设置"; the settings page must come with the
# keyboard.
tray_settings() {
    open_tray_menu 2
    choose_menu_item 0
    wait_until 5 page_has_focus || fail "no settings page with the keyboard after the tray's \"设置\" ($1)"
    info "the settings page is up in window $(hex "$big") with the keyboard ($1)"
    sleep 1.4 # the panel sweeps out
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
start_program zh_CN.UTF-8
info "$program started, pid $vorlix_pid"
wait_until 15 page_has_focus || fail "no welcome page with the keyboard"
sleep 1.8 # the panel sweeps in and out
reads_before=$(log_count "配置文件读取成功！")
alt_f4 "welcome page"
reread() { (($(log_count "配置文件读取成功！") > reads_before)); }
wait_until 5 reread || fail "Alt+F4 on the welcome page did not start: no \"配置文件读取成功！\""
wait_until 5 page_has_focus || fail "after Alt+F4 on the welcome page no settings page came with the keyboard"
info "the welcome page went as by its start button; the settings page is up in $(hex "$big")"
sleep 1.4

step "3. Settings page: Alt+F4 is its close button; the tray brings it back"
for round in 1 2; do
    alt_f4 "settings page"
    wait_until 5 no_full_screen || fail "Alt+F4 did not close the settings page (round $round)"
    info "the settings page faded out"
    wait_until 20 find_icon || fail "the tray icon is not docked"
    read_icon_geometry
    tray_settings "round $round"
done

step "4. Preview: the countdown page gives the keyboard back"
# The user typed into the holder before opening the settings page.
wait_until 5 find_preview || fail "no \"预览\" button found in column x $PREVIEW_X"
bar_text_before=$(grep '^SmallWindow_text=' "$work/config.ini")
presses_before=$(holder_key_presses)
info "click \"预览\" at ($PREVIEW_X, $preview_y)"
x mousemove "$PREVIEW_X" "$preview_y" click 1 || fail "xdotool click on the preview button"
not_ours() { local f; f=$(focused_window); [ -n "$f" ] && [ "$f" != "$big" ]; }
wait_until 3 not_ours || fail "the countdown page kept the keyboard after the preview"
sleep 0.5 # the page is up, the panel sweeping out
has_full_screen_window || fail "no countdown page after the preview"
info "keyboard focus after the preview: $(hex "$(focused_window)") (holder $(hex "$holder"), page $(hex "$big"))"
[ "$(focused_window)" = "$holder" ] || fail "the keyboard did not go back to the client typed into before"
x type --delay 20 "kk" || fail "xdotool type"
got_keys() { (($(holder_key_presses) - presses_before >= 2)); }
wait_until 3 got_keys || fail "keys typed during the reminder did not reach the focused client"
[ "$(grep '^SmallWindow_text=' "$work/config.ini")" = "$bar_text_before" ] ||
    fail "keys typed during the reminder went into the hidden bar-text field"
info "the holder got the keys; config.ini's bar text is unchanged"

step "5. The window manager's close on the countdown page ends the reminder"
sleep 1.5 # in its first second the countdown page ignores a close, as a click
wmctrl -i -c "$big" || fail "wmctrl -c"
wait_until 3 no_full_screen || fail "the close request did not end the reminder"
info "the reminder ended"
sleep 1
no_full_screen || fail "the reminder window came back"
tray_settings "after the reminder"
alt_f4 "settings page"
wait_until 5 no_full_screen || fail "Alt+F4 did not close the settings page"

step "6. Quit from the tray"
open_tray_menu 2
choose_menu_item 2
gone() { ! kill -0 "$vorlix_pid" 2>/dev/null; }
end=$((SECONDS + 10))
while ! gone && ((SECONDS < end)); do sleep 0.05; done
gone || fail "the program was still running 10 s after \"退出\""
wait "$vorlix_pid"
rc=$?
vorlix_exited=1
((rc == 0)) || fail "exit code $rc after \"退出\""
echo "PASS"
exit 0
