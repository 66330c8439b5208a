#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of a reminder held over another program's full-screen window,
# under Xvfb with openbox and trayer. openbox gets an rc.xml written here that
# binds F11 to ToggleFullscreen; an xmessage window, given the keyboard, is
# switched to full screen with it. The program starts with
# hold_in_fullscreen=true and a listed time a few seconds ahead: neither the
# reminder of its start nor the listed one may bring a full-screen window of
# the program while xmessage is full screen, and each is logged as held. F11
# again ends the full screen, and the reminder comes.
#
#   held_reminder.sh <path of the built vorlix> <run dir holding lang/ and sound/>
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
# How far ahead the listed time lies when it is written.
readonly LEAD_SECONDS=4

e2e_arguments "$@"

skip_without_tools "xvfb, trayer, openbox, xdotool, x11-utils, imagemagick" \
    Xvfb trayer openbox xdotool xwininfo xprop xmessage import timeout

top=""
other_pid=""
also_stop other_pid
e2e_traps "$BUDGET_SECONDS"

fail_dump() {
    screenshot_and_tails vorlix-e2e-held-failure "$top/work/Vorlix.log" "$top/vorlix.out" "$top/openbox.out"
}

readonly HOLD_LINE="[INFO] - 全屏程序运行中，提醒已暂缓："
readonly SHOW_LINE="[INFO] - 全屏已结束，显示暂缓的提醒："

# start_openbox_with_keys: openbox with an rc.xml whose one key binding is
# F11 to ToggleFullscreen.
start_openbox_with_keys() {
    cat >"$top/rc.xml" <<'EOF' || fail "writing rc.xml"
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="F11">
      <action name="ToggleFullscreen"/>
    </keybind>
  </keyboard>
</openbox_config>
EOF
    start_window_manager "$top/rc.xml"
}

other=""
other_full_screen() { timeout 10 xprop -id "$other" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
other_not_full_screen() { ! other_full_screen; }
other_is_active() {
    timeout 10 xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -q -i "$(hex "$other")\$"
}

# toggle_full_screen: F11 to xmessage's window, through openbox's binding.
toggle_full_screen() {
    x windowactivate --sync "$other" >/dev/null 2>&1
    x key F11 || fail "xdotool key F11"
}

step "1. X server, openbox with F11 bound to ToggleFullscreen, tray"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-held.XXXXXX") || fail "mktemp -d"
new_workdir work
start_xvfb
start_watchdog "$BUDGET_SECONDS"
session_environment
start_openbox_with_keys
start_trayer

step "2. Another program's window, switched to full screen by F11"
xmessage -name vorlix-other-program -geometry 500x200+300+300 "another program" >"$top/xmessage.out" 2>&1 &
other_pid=$!
find_other() {
    other=$(x search --onlyvisible --classname '^vorlix-other-program$' 2>/dev/null | head -n 1)
    [ -n "$other" ]
}
while_starting 30 "$other_pid" xmessage find_other || fail "xmessage's window did not appear"
toggle_full_screen
wait_until 20 other_full_screen || fail "F11 did not switch xmessage's window $(hex "$other") to full screen"
wait_until 20 other_is_active || fail "xmessage's window is not the active window"
info "xmessage's window $(hex "$other") is full screen and active: $(xprop -id "$other" _NET_WM_STATE)"

step "3. The program, holding reminders; a listed time ${LEAD_SECONDS} s ahead"
: >"$work/timelist"
cat >"$work/config.ini" <<EOF
[General]
is_show_BigWindow=true
language=zh-CN
hold_in_fullscreen=true
EOF
log_mark
start_program zh_CN.UTF-8
info "$program started, pid $vorlix_pid"
wait_for_log 30 "$HOLD_LINE" "the start: the reminder of the start was not held"
info "the start's reminder is held: $(log_since_mark | grep -F -- "$HOLD_LINE" | head -n 1)"
no_full_screen || fail "a full-screen window of the program came while xmessage is full screen"
list_time_ahead "$LEAD_SECONDS"
info "listed time $listed"

step "4. The listed time passes: no full-screen window of the program"
# Held once the time has come; the watch goes on a while after the line,
# where a reminder not held would be on screen.
listed_held() {
    no_full_screen || fail "a full-screen window of the program came while xmessage is full screen"
    logged_since_mark "$HOLD_LINE$listed"
}
wait_until $((LEAD_SECONDS + 30)) listed_held || fail "no \"$HOLD_LINE$listed\" line for the listed time"
stays 2 no_full_screen || fail "a full-screen window of the program came while xmessage is full screen"
other_full_screen || fail "xmessage's window left full screen on its own"
((x_session_details)) && info "log: $(grep -c . "$work/Vorlix.log") lines, held: $(log_count "$HOLD_LINE")"
(($(log_count "$SHOW_LINE") == 0)) || fail "a held reminder was shown while xmessage is full screen"
info "held, and no window of the program covers the screen"

step "5. F11 again: the full screen ends and the reminder comes"
log_mark
toggle_full_screen
wait_until 20 other_not_full_screen || fail "F11 did not end xmessage's full screen"
wait_for_log 20 "$SHOW_LINE" "the end of the full screen"
wait_for_page 30 "countdown page" "the end of the full screen: the held reminder did not come on screen"
info "$(grep -F -- "$SHOW_LINE" "$work/Vorlix.log")"
info "the reminder is on screen in window $(hex "$(full_screen_window)")"
(($(log_count "$SHOW_LINE") == 1)) || fail "more than one held reminder was shown"
echo "PASS"
exit 0
