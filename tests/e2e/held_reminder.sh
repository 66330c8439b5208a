#!/usr/bin/env bash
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
# How far ahead of the program's start the listed time lies.
readonly LEAD_SECONDS=8

if (($# != 2)); then
    echo "usage: $0 <vorlix executable> <run dir with lang/ and sound/>" >&2
    exit 2
fi
use_program "FAIL: " "$1" "$2"

missing=$(missing_tools Xvfb trayer openbox xdotool xwininfo xprop xmessage import timeout)
if [ -n "$missing" ]; then
    echo "SKIP: missing $missing (packages xvfb, trayer, openbox, xdotool, x11-utils, imagemagick); scripts/setup.sh installs them"
    exit 77
fi

top=""
other_pid=""
cleanup() {
    trap - EXIT INT TERM
    stop_pid "$other_pid"
    stop_session
    [ -n "$top" ] && rm -rf "$top"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT
trap 'echo "FAIL: watchdog: the test took longer than $BUDGET_SECONDS s"; fail_dump; exit 1' TERM

fail_dump() {
    screenshot_and_tails vorlix-e2e-held-failure "$top/work/Vorlix.log" "$top/vorlix.out" "$top/openbox.out"
}
hex() { printf '0x%x' "${1:-0}"; }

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
wait_until 5 find_other || fail "xmessage's window did not appear"
toggle_full_screen
wait_until 5 other_full_screen || fail "F11 did not switch xmessage's window $(hex "$other") to full screen"
wait_until 5 other_is_active || fail "xmessage's window is not the active window"
info "xmessage's window $(hex "$other") is full screen and active: $(xprop -id "$other" _NET_WM_STATE)"

step "3. The program, holding reminders, with a listed time ${LEAD_SECONDS} s ahead"
listed=$(date -d "+$LEAD_SECONDS seconds" +%H:%M:%S)
printf '%s\n' "$listed" >"$work/timelist"
cat >"$work/config.ini" <<EOF
[General]
is_show_BigWindow=true
language=zh-CN
hold_in_fullscreen=true
EOF
start_program zh_CN.UTF-8
info "$program started, pid $vorlix_pid; listed time $listed"
start_held() { (($(log_count "$HOLD_LINE") >= 1)); }
wait_until 10 start_held ||
    fail "the reminder of the start was not held: no \"$HOLD_LINE\" line"
info "the start's reminder is held: $(grep -F -- "$HOLD_LINE" "$work/Vorlix.log" | head -n 1)"

step "4. The listed time passes: no full-screen window of the program"
listed_held() { grep -q -F -- "$HOLD_LINE$listed" "$work/Vorlix.log" 2>/dev/null; }
end=$((SECONDS + LEAD_SECONDS + 5))
while ! listed_held && ((SECONDS < end)); do
    vorlix_alive
    has_full_screen_window && fail "a full-screen window of the program came while xmessage is full screen"
    sleep 0.1
done
listed_held || fail "no \"$HOLD_LINE$listed\" line for the listed time"
# A little longer: a reminder that was not held would be on screen by now.
for _ in $(seq 20); do
    has_full_screen_window && fail "a full-screen window of the program came while xmessage is full screen"
    sleep 0.1
done
other_full_screen || fail "xmessage's window left full screen on its own"
((x_session_details)) && info "log: $(grep -c . "$work/Vorlix.log") lines, held: $(log_count "$HOLD_LINE")"
(($(log_count "$SHOW_LINE") == 0)) || fail "a held reminder was shown while xmessage is full screen"
info "held, and no window of the program covers the screen"

step "5. F11 again: the full screen ends and the reminder comes"
toggle_full_screen
wait_until 5 other_not_full_screen || fail "F11 did not end xmessage's full screen"
shown_once() { (($(log_count "$SHOW_LINE") == 1)); }
wait_until 5 shown_once ||
    fail "no \"$SHOW_LINE\" line after the full screen ended"
wait_until 5 has_full_screen_window || fail "the held reminder did not come on screen"
info "$(grep -F -- "$SHOW_LINE" "$work/Vorlix.log")"
info "the reminder is on screen in window $(hex "$(full_screen_window)")"
(($(log_count "$SHOW_LINE") == 1)) || fail "more than one held reminder was shown"
echo "PASS"
exit 0
