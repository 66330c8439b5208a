#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the teacher's lock under Xvfb with openbox and trayer,
# driven as a user would. config.ini holds a settings password's hash, and
# the reminder at start flashes for long. With another client (xev) holding
# the keyboard:
#   - another start of the program (which asks for the settings page) brings
#     the password dialog above the full-screen reminder, seen on the screen,
#     with the keyboard;
#   - a wrong password and Return: the dialog stays, one WARNING line, never
#     the text typed;
#   - Escape closes it, the keyboard goes back to the client, the reminder
#     stays;
#   - once a click ended the reminder, the icon's left click brings it
#     again; Alt+F4 closes it and gives the keyboard back;
#   - "退出" again and the right password: the program ends with 0.
#
#   lock_dialog.sh <path of the built vorlix> <run dir holding lang/ and sound/>
#
# Exit 0: passed; 1: failed (a screenshot is kept and its path printed);
# 77: skipped because a tool is missing. With VORLIX_E2E_SHOT_DIR set to a
# directory, screenshots of the dialog are left there for a look.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh" || exit 1

readonly SCREEN_W=1280 SCREEN_H=800
readonly BUDGET_SECONDS=120
readonly PASSWORD="teacher1" WRONG="teachr1x"

e2e_arguments "$@"
skip_without_tools "xvfb, trayer, openbox, xdotool, x11-utils, x11-utils (xev), imagemagick, python3" \
    Xvfb trayer openbox xdotool xwininfo xprop xev import convert python3 timeout
top=""
e2e_traps "$BUDGET_SECONDS"
fail_dump() {
    screenshot_and_tails vorlix-e2e-lock-failure "$top/work/Vorlix.log" "$top/vorlix.out" "$top/openbox.out"
}

# The dialog: the program's visible dialog window (its other windows are
# utility windows).
dialog=""
find_dialog() {
    local w
    dialog=""
    for w in $(visible_windows); do
        if timeout 10 xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG'; then
            dialog=$w
            return 0
        fi
    done
    return 1
}
no_dialog() { ! find_dialog; }
no_full_screen_window() { ! has_full_screen_window; }
dialog_has_keyboard() { find_dialog && [ "$(focused_window)" = "$dialog" ]; }
big=""
find_big() { big=$(full_screen_window); [ -n "$big" ]; }
# above <a> <b>: window a lies above window b in the window manager's
# stacking order.
above() {
    local order at_a at_b
    order=$(timeout 10 xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r id; do
        echo $((id))
    done)
    at_a=$(grep -n -x "$1" <<<"$order" | cut -d: -f1)
    at_b=$(grep -n -x "$2" <<<"$order" | cut -d: -f1)
    [ -n "$at_a" ] && [ -n "$at_b" ] && ((at_a > at_b))
}
# The dialog is seen: a pixel near its bottom edge, below its buttons, shows
# the dialog's light grey, not the reminder's red or black.
dialog_drawn() {
    local shot info_text dx dy dw dh r g b
    shot=$(shot_file dialog)
    screenshot "$shot" || return 1
    info_text=$(timeout 10 xwininfo -id "$dialog")
    dx=$(sed -n 's/ *Absolute upper-left X: *//p' <<<"$info_text")
    dy=$(sed -n 's/ *Absolute upper-left Y: *//p' <<<"$info_text")
    dw=$(sed -n 's/ *Width: *//p' <<<"$info_text")
    dh=$(sed -n 's/ *Height: *//p' <<<"$info_text")
    read -r r g b <<<"$(rgb "$shot" $((dx + dw / 2)) $((dy + dh - 3)))"
    [ -n "$b" ] && ((r >= 150 && g >= 150 && b >= 150))
}
holder_has_keyboard() { [ "$(focused_window)" = "$holder" ]; }
one_wrong_try_logged() { [ "$(log_count "[WARNING] - 设置密码错误（连续第 1 次）")" = 1 ]; }
# Opens the tray's menu and chooses its last row, "退出", with the keyboard.
keep_shot() { # <name>
    [ -n "${VORLIX_E2E_SHOT_DIR:-}" ] || return 0
    screenshot "$VORLIX_E2E_SHOT_DIR/lock-$1.png" && info "screenshot $VORLIX_E2E_SHOT_DIR/lock-$1.png"
}
choose_quit() {
    read_icon_geometry
    open_tray_menu 3
    x key Up Return || fail "choosing 退出 with the keyboard"
}

step "1. Working directory, X server, window manager, tray"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-lock.XXXXXX") || fail "mktemp -d"
new_workdir work
# The hash as the guide for IT makes one.
# shellcheck disable=SC2016
hash=$(python3 -c 'import base64, hashlib, os
salt = os.urandom(16)
key = hashlib.pbkdf2_hmac("sha256", b"'"$PASSWORD"'", salt, 100000)
print("pbkdf2-sha256$100000$" + base64.b64encode(salt).decode() + "$" + base64.b64encode(key).decode())')
# A reminder that flashes for long: every reminder plays its sounds while
# fewer days than remaining_days_to_play_countdown_sound are left.
printf '[General]\nis_show_BigWindow=true\nblock_show_times=500\nremaining_days_to_play_countdown_sound=100000\ntargetDateTime=2030-01-01 00:00:00\nlanguage=zh-CN\nsettings_password=%s\n' \
    "$hash" >"$work/config.ini"
printf '12:00:00\n' >"$work/timelist"
start_xvfb
start_watchdog "$BUDGET_SECONDS"
session_environment
# shellcheck disable=SC2119
start_window_manager
start_trayer
start_focus_holder

step "2. The dialog above the reminder, with the keyboard"
log_mark
start_program zh_CN.UTF-8
wait_for_page 30 "countdown page" "the start"
find_big || fail "no reminder at start"
wait_until 5 holder_has_keyboard || fail "the reminder took the keyboard from the client"
# Another start (a student starting the program again) asks for the
# settings page: the password is asked for first.
(cd "$work" && "$program" >>"$top/second.out" 2>&1) || fail "the second start ended with $?"
wait_until 10 find_dialog || fail "no password dialog after another start"
wait_until 10 dialog_has_keyboard || fail "the dialog has not the keyboard (focus $(focused_window))"
find_big || fail "the reminder went away"
above "$dialog" "$big" || fail "the dialog lies under the full-screen reminder"
wait_until 10 dialog_drawn || fail "the dialog is not seen on the screen"
info "the dialog lies above the reminder, drawn, with the keyboard"
keep_shot above-reminder

step "3. A wrong password"
{ x type --delay 30 "$WRONG" && x key Return; } || fail "typing into the dialog"
wait_until 10 one_wrong_try_logged || fail "no WARNING line for the wrong try"
wrong_at=$(now_ms)
find_dialog || fail "the dialog went after a wrong password"
vorlix_alive
grep -q -e "$WRONG" -e "$PASSWORD" "$work/Vorlix.log" && fail "the log holds a typed password"
info "one WARNING line, nothing typed in the log; the dialog stays"
keep_shot wrong-try

step "4. Escape, and the keyboard goes back"
x key Escape || fail "Escape"
wait_until 10 no_dialog || fail "Escape did not close the dialog"
wait_until 10 holder_has_keyboard || fail "the keyboard did not go back to the client (focus $(focused_window))"
has_full_screen_window || fail "the reminder went with the dialog"
info "closed; the client has the keyboard again, the reminder stays"

step "5. The icon's left click asks too"
# The reminder ends with a click, then the tray is there to click.
x mousemove $((SCREEN_W / 2)) $((SCREEN_H - 40)) click 1 || fail "click on the reminder"
wait_until 10 no_full_screen_window || fail "the click did not end the reminder"
wait_until 20 find_icon || fail "no tray icon"
read_icon_geometry
asked=0
for attempt in 1 2 3; do
    info "left-click the tray icon at ($icon_cx, $icon_cy), try $attempt"
    x mousemove "$icon_cx" "$icon_cy" click 1 || fail "left click on the tray icon"
    if wait_until 3 find_dialog; then
        asked=1
        break
    fi
done
((asked)) || fail "no dialog after the icon's left click"
keep_shot icon-click
# Closed by the window manager this time (openbox's Alt+F4), the keyboard
# goes back as after Escape.
wait_until 10 dialog_has_keyboard || fail "the dialog from the icon has not the keyboard"
x key alt+F4 || fail "Alt+F4"
wait_until 10 no_dialog || fail "Alt+F4 did not close the dialog"
wait_until 10 holder_has_keyboard || fail "the keyboard did not go back to the client after Alt+F4 (focus $(focused_window))"
[ "$(log_count "设置密码正确")" = 0 ] || fail "the lock opened without its password"
has_full_screen_window && fail "a page opened without the password"

step "6. The right password ends the program"
# The next try is taken once the wrong one's second has passed.
wait_over() { (($(now_ms) >= wrong_at + 1000)); }
wait_until 5 wait_over || fail "the clock stood still"
choose_quit
wait_until 10 dialog_has_keyboard || fail "no dialog with the keyboard after 退出"
{ x type --delay 30 "$PASSWORD" && x key Return; } || fail "typing the password"
wait_for_exit 20 "the right password"
[ "$(log_count "[INFO] - 设置密码正确")" = 1 ] || fail "no INFO line for the right password"
info "passed"
