#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the program's windows under one desktop's window manager,
# with that desktop's own panel, task list and tray (x_session.sh's
# start_desktop): openbox with trayer, icewm, fluxbox, or xfwm4 with its
# compositor and xfce4-panel, whose tray takes icons by StatusNotifier over a
# D-Bus session bus the test starts. The desktop is VORLIX_E2E_DESKTOP
# (openbox when unset). A client the user types into holds the keyboard:
#   - the start's reminder covers the whole screen, panel included, in the
#     full-screen state, and the client keeps the keyboard and every key;
#   - the floating bar is left out of task lists and pagers, and the window
#     manager's close does not take it away;
#   - the settings page (from the tray where the test can reach it, else from
#     the bar's menu) takes the keyboard; "预览" gives it back to the client
#     and the reminder comes; the settings page comes again after it;
#   - the settings page minimized by the window manager is put away, and a
#     listed time then brings its reminder;
#   - the menu's "退出" ends the program with 0.
#
#   other_desktops.sh <path of the built vorlix> <run dir holding lang/ and sound/>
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
readonly DESKTOP=${VORLIX_E2E_DESKTOP:-openbox}

e2e_arguments "$@"
case $DESKTOP in
openbox | icewm | fluxbox | xfce) ;;
*)
    echo "FAIL: VORLIX_E2E_DESKTOP='$DESKTOP' is none of openbox, icewm, fluxbox, xfce" >&2
    exit 1
    ;;
esac
# shellcheck disable=SC2046
skip_without_tools "xvfb, xdotool, wmctrl, x11-utils, imagemagick, $(desktop_packages "$DESKTOP")" \
    Xvfb xdotool wmctrl xwininfo xprop xev import convert od timeout $(desktop_tools "$DESKTOP")

top=""
e2e_traps "$BUDGET_SECONDS"

fail_dump() {
    if [ -n "$top" ] && [ -f "$(shot_file reminder)" ]; then
        cp "$(shot_file reminder)" "$(dirname "$top")/vorlix-e2e-$DESKTOP-reminder-$$.png" &&
            echo "   the reminder as the test saw it: $(dirname "$top")/vorlix-e2e-$DESKTOP-reminder-$$.png"
    fi
    screenshot_and_tails "vorlix-e2e-$DESKTOP-failure" "$top/work/Vorlix.log" "$top/vorlix.out" \
        "$top/$DESKTOP.out" "$top/xfwm4.out" "$top/xfce4-panel.out"
}
net_wm_state() { timeout 10 xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
wm_supports() { timeout 10 xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "\\b$1\\b"; }

# The brightness (0..255) of a pixel of a screenshot.
brightness() {
    local r g b
    read -r r g b <<<"$(rgb "$@")"
    echo $(((${r:-0} + ${g:-0} + ${b:-0}) / 3))
}

# A point inside the desktop's panel: trayer's middle, or the strip of the
# screen outside the work area, at its middle, 100 px from the left edge.
panel_point() {
    local x y w h
    if [ -n "$panel" ]; then # trayer, at the top right
        read -r x y w h <<<"$(geometry "$panel")"
        echo "$((x + w / 2)) $((y + h / 2))"
        return 0
    fi
    read -r x y w h <<<"$(desktop_work_area)"
    if ((y > 0)); then
        echo "100 $((y / 2))"
    elif ((h < SCREEN_H)); then
        echo "100 $(((h + SCREEN_H) / 2))"
    else
        echo ""
    fi
}

# open_menu: the program's menu, by a right click on the floating bar (the
# same menu the tray opens); sets menu_x, menu_y, menu_w, menu_h.
open_menu() {
    local bar_id bar_x bar_w
    read -r bar_id bar_x bar_w <<<"$(floating_bar)"
    [ -n "$bar_w" ] || fail "no floating bar to open the menu on; $(seen_windows)"
    open_menu_at $((bar_x + bar_w / 2)) $((bar_top + 25)) "the floating bar" 2
}

# open_settings <why>: the settings page with the keyboard, through the tray
# where the test reaches it (StatusNotifier's Activate is the tray's left
# click), else through the bar's menu.
open_settings() {
    log_mark
    if [ "$DESKTOP" = xfce ] && [ -n "$sni_service" ]; then
        info "the tray's left click: StatusNotifier Activate on $sni_service"
        dbus-send --session --type=method_call --dest="$sni_service" /StatusNotifierItem \
            org.kde.StatusNotifierItem.Activate int32:0 int32:0 || fail "dbus-send Activate"
    else
        open_menu
        choose_menu_item 0
    fi
    wait_for_page 30 "settings page" "the request for it ($1)"
    wait_until 10 page_has_focus || fail "the settings page has not the keyboard ($1); $(seen_windows)"
    info "the settings page is up in $(hex "$big") with the keyboard ($1)"
}

step "1. X server, $DESKTOP, and a client that has the keyboard"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-$DESKTOP.XXXXXX") || fail "mktemp -d"
new_workdir work
start_xvfb
start_watchdog "$BUDGET_SECONDS"
session_environment
start_desktop "$DESKTOP"
start_focus_holder
# xfwm4 keeps the floating bar below its top panel.
[ "$DESKTOP" = xfce ] && read -r _ bar_top _ _ <<<"$(desktop_work_area)"
panel_at=$(panel_point)
[ -n "$panel_at" ] || fail "no panel strip outside the work area $(desktop_work_area)"
screenshot "$(shot_file desktop)" || fail "screenshot"
# shellcheck disable=SC2086
panel_light=$(brightness "$(shot_file desktop)" $panel_at)
info "the panel at ($panel_at) has brightness $panel_light"

step "2. The start's reminder: the whole screen, panel included; the keyboard stays"
cat >"$work/config.ini" <<EOF
[General]
is_show_BigWindow=true
language=zh-CN
EOF
: >"$work/timelist"
presses_before=$(holder_key_presses)
log_mark
start_program zh_CN.UTF-8
info "$program started, pid $vorlix_pid"
# Type while the program starts and the reminder is up, key after key, and
# watch where the keyboard is, until the reminder has come and gone.
lost_to="" typed=0 covered="" shot_taken=0
end=$(deadline_ms 60)
while [ -z "$covered" ] || ((!shot_taken)) || has_full_screen_window; do
    (($(now_ms) < end)) || fail "the start's reminder did not come and go within 60 s (covered: ${covered:-no}, its page up: $shot_taken); $(seen_windows)"
    vorlix_alive
    x type --delay 0 "a" || fail "xdotool type"
    typed=$((typed + 1))
    f=$(focused_window)
    [ "$f" = "$holder" ] || lost_to=${lost_to:-$f}
    [ -z "$covered" ] && find_big && covered=$big
    # Once the panel has swept in and out, the page is looked at.
    if [ -n "$covered" ] && ((!shot_taken)) && logged_since_mark "$(page_line "countdown page")"; then
        screenshot "$(shot_file reminder)" || fail "screenshot"
        reminder_state=$(net_wm_state "$covered")
        shot_taken=1
        info "the reminder window $(hex "$covered"): $(geometry "$covered"), ${reminder_state#*=}"
    fi
done
info "typed $typed keys while the program started and its reminder was up"
[ -z "$lost_to" ] || fail "the keyboard went to window $(hex "$lost_to") during the start or its reminder"
got_keys() { (($(holder_key_presses) - presses_before >= typed)); }
wait_until 10 got_keys || fail "only $(($(holder_key_presses) - presses_before)) of $typed keys reached the client"
info "the client kept the keyboard and got all $typed keys"
grep -q _NET_WM_STATE_FULLSCREEN <<<"$reminder_state" || fail "the reminder window was not in the full-screen state while it was up"
# shellcheck disable=SC2086
reminder_light=$(brightness "$(shot_file reminder)" $panel_at)
info "the panel's point under the reminder has brightness $reminder_light (the panel alone: $panel_light)"
if [ "$DESKTOP" = icewm ]; then
    # icewm keeps its task bar above a full-screen window that refuses the
    # keyboard; the window has the whole screen beneath it.
    info "icewm's task bar stays above the reminder"
else
    ((reminder_light * 2 < panel_light)) || fail "the reminder does not cover the panel at ($panel_at)"
fi

step "3. The floating bar: in no task list, and the window manager's close leaves it"
read -r bar_id _ <<<"$(floating_bar)"
[ -n "$bar_id" ] || fail "no floating bar"
bar_state=$(net_wm_state "$bar_id")
info "the bar $(hex "$bar_id"): $bar_state"
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$bar_state" || fail "the bar is in the task list (no skip-taskbar)"
if wm_supports _NET_WM_STATE_SKIP_PAGER; then
    grep -q _NET_WM_STATE_SKIP_PAGER <<<"$bar_state" || fail "the bar is in the pager (no skip-pager)"
fi
wmctrl -i -c "$bar_id" || fail "wmctrl -c on the bar"
stays 1 has_floating_bar || fail "the window manager's close took the floating bar away"
info "the window manager's close left the bar on screen"

step "4. The settings page takes the keyboard; \"预览\" gives it back"
sni_service=""
if [ "$DESKTOP" = xfce ]; then
    registered() {
        sni_service=$(dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
            org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
            string:RegisteredStatusNotifierItems 2>/dev/null | grep -o '"[^"]*"' | tr -d '"' | head -n 1)
        sni_service=${sni_service%%/*}
        [ -n "$sni_service" ]
    }
    wait_until 30 registered || fail "no StatusNotifier item registered with the panel's tray"
    info "the tray icon is the StatusNotifier item $sni_service"
fi
open_settings "first time"
wait_until 20 find_preview || fail "no \"预览\" button found in column x $PREVIEW_X"
presses_before=$(holder_key_presses)
log_mark
info "click \"预览\" at ($PREVIEW_X, $preview_y)"
x mousemove "$PREVIEW_X" "$preview_y" click 1 || fail "xdotool click on the preview button"
wait_until 10 holder_has_focus || fail "the keyboard did not go back to the client after \"预览\" (focus on $(hex "$(focused_window)"))"
wait_for_page 20 "countdown page" "\"预览\""
has_full_screen_window || fail "no reminder after \"预览\"; $(seen_windows)"
x type --delay 20 "kk" || fail "xdotool type"
got_two() { (($(holder_key_presses) - presses_before >= 2)); }
wait_until 10 got_two || fail "keys typed during the preview did not reach the client"
info "the client has the keyboard and its keys during the preview"
wait_until 20 no_full_screen || fail "the preview's reminder did not end; $(seen_windows)"
holder_has_focus || fail "the client lost the keyboard as the preview ended"
open_settings "after the preview"

step "5. The settings page minimized by the window manager is put away; a listed time still comes"
log_mark
x windowminimize "$big" || fail "xdotool windowminimize"
wait_until 20 no_full_screen || fail "the minimized settings page is still on screen; $(seen_windows)"
wait_for_log 20 "全屏窗口已被窗口管理器收起" "the minimize: no log line for the window the window manager took away"
info "the page went; Vorlix.log: $(log_since_mark | grep -F "全屏窗口已被窗口管理器收起" | tail -n 1 | cut -d' ' -f4-)"
list_time_ahead 3
info "listed time $listed"
wait_for_page 30 "countdown page" "the listed time: its reminder did not come after the page was minimized"
wait_until 10 find_big || fail "no full-screen window with the listed time's reminder; $(seen_windows)"
info "the listed time's reminder is up in $(hex "$big")"
wait_until 20 no_full_screen || fail "the listed time's reminder did not end; $(seen_windows)"

step "6. Quit from the menu"
open_menu
choose_menu_item 2
wait_for_exit 20 "\"退出\""
echo "PASS ($DESKTOP)"
exit 0
