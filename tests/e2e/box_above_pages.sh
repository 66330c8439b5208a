#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the program's error boxes and its own full-screen window,
# under Xvfb with openbox (no tray: the floating bar's right click opens the
# menu), driven as a user would:
#   - the settings page is up and an added time cannot be written: the box
#     comes above the page, with the keyboard, and Return answers it;
#   - a box waits (the menu's "刷新" with timelist made a folder) and the
#     program is started again in its folder: no page comes over the box,
#     which keeps the keyboard; once Return answers it, the settings page
#     comes, with the keyboard.
#
#   box_above_pages.sh <path of the built vorlix> <run dir holding lang/ and sound/>
#
# Exit 0: passed; 1: failed (a screenshot is kept and its path printed);
# 77: skipped because a tool is missing.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh" || exit 1

readonly SCREEN_W=1280 SCREEN_H=800
readonly BUDGET_SECONDS=120

e2e_arguments "$@"
skip_without_tools "xvfb, openbox, xdotool, x11-utils, imagemagick" Xvfb openbox xdotool xprop import timeout
top=""
e2e_traps "$BUDGET_SECONDS"
fail_dump() {
    screenshot_and_tails vorlix-e2e-box-failure "$top/work/Vorlix.log" "$top/vorlix.out" "$top/openbox.out"
}

# The box: the program's visible dialog window (the bar and the full-screen
# window are utility windows).
box=""
find_box() {
    local w
    box=""
    for w in $(visible_windows); do
        if timeout 10 xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG'; then
            box=$w
            return 0
        fi
    done
    return 1
}
no_box() { ! find_box; }
box_has_focus() { find_box && [ "$(focused_window)" = "$box" ]; }

# above <a> <b>: window a lies above window b in the window manager's
# stacking order (bottom to top), the frames' order on the screen.
above() {
    local order
    order=$(timeout 10 xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r id; do
        echo $((id))
    done)
    local at_a at_b
    at_a=$(grep -n -x "$1" <<<"$order" | cut -d: -f1)
    at_b=$(grep -n -x "$2" <<<"$order" | cut -d: -f1)
    [ -n "$at_a" ] && [ -n "$at_b" ] && ((at_a > at_b))
}

# The box is seen: a row near its bottom edge (below its button) shows the
# box's own light grey, not the page's black. xwininfo gives the window's
# place on the screen without its frame.
box_drawn() {
    local shot info_text bx by bw bh g
    shot=$(shot_file box)
    screenshot "$shot" || return 1
    info_text=$(timeout 10 xwininfo -id "$box")
    bx=$(sed -n 's/ *Absolute upper-left X: *//p' <<<"$info_text")
    by=$(sed -n 's/ *Absolute upper-left Y: *//p' <<<"$info_text")
    bw=$(sed -n 's/ *Width: *//p' <<<"$info_text")
    bh=$(sed -n 's/ *Height: *//p' <<<"$info_text")
    read -r _ g _ <<<"$(rgb "$shot" $((bx + bw / 2)) $((by + bh - 4)))"
    [ -n "$g" ] && ((g >= 150))
}

step "1. Working directory, X server, window manager"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-box.XXXXXX") || fail "mktemp -d"
new_workdir work
printf '[General]\nis_show_BigWindow=false\nlanguage=zh-CN\n' >"$work/config.ini"
printf '12:00:00\n' >"$work/timelist"
start_xvfb
start_watchdog "$BUDGET_SECONDS"
session_environment
start_window_manager

step "2. A box over the settings page"
start_program zh_CN.UTF-8
wait_until 30 has_floating_bar || fail "no floating bar; $(seen_windows)"
log_mark
(cd "$work" && "$program" >>"$top/second.out" 2>&1) || fail "the second start ended with $?"
wait_for_page 30 "settings page" "the second start"
wait_until 10 page_has_focus || fail "the second start brought no settings page with the keyboard; $(seen_windows)"
# Nothing can be written where timelist is now.
rm "$work/timelist" && mkdir "$work/timelist"
# The time field: at 85 % of the screen's width, the first white row of the
# reminder times' group (under the reminder group, in the right column).
shot=$(shot_file page)
screenshot "$shot" || fail "screenshot"
field_x=$((SCREEN_W * 85 / 100))
field_y=$(times_group_top "$shot" "$field_x")
[ -n "$field_y" ] || fail "no time field found on the page"
field_y=$((field_y + 12))
x mousemove "$field_x" "$field_y" click 1 || fail "click on the time field"
{ x type --delay 40 "090000" && x key Return; } || fail "typing into the time field"
wait_until 20 find_box || fail "no box after a failed add; $(seen_windows)"
wait_until 20 box_has_focus || fail "the box has not the keyboard; $(seen_windows)"
find_big || fail "the settings page went away"
above "$box" "$big" || fail "the box lies under the settings page"
wait_until 20 box_drawn || fail "the box is not seen on the screen"
info "the box lies above the settings page, with the keyboard"
x key Return || fail "Return on the box"
wait_until 20 no_box || fail "Return did not answer the box"
wait_until 20 page_has_focus || fail "the page did not get the keyboard back (page $(hex "$big")); $(seen_windows)"
grep -q '\[ERROR\] - 时间列表写入失败' "$work/Vorlix.log" || fail "no ERROR line of the failed write"
x key Escape || fail "Escape on the page"
wait_until 20 no_full_screen || fail "Escape did not close the page; $(seen_windows)"
info "answered; the page had the keyboard again and closed"

step "3. Another start while a box waits"
read -r _ bar_x bar_w <<<"$(floating_bar)" || fail "no floating bar"
# The menu takes the keys once it is open.
open_menu_at $((bar_x + bar_w / 2)) 25 "the floating bar" 2
{ x key Down && x key Down && x key Return; } || fail "choosing 刷新 in the menu"
wait_until 20 find_box || fail "no box after 刷新 with timelist a folder; $(seen_windows)"
log_mark
(cd "$work" && "$program" >>"$top/second.out" 2>&1) || fail "the second start ended with $?"
wait_for_log 20 "另一次启动请求显示设置页面" "the second start: the running copy did not take the request"
# A page the request brought would come at once; none may come over the box.
stays 1 no_full_screen || fail "a page came over the waiting box"
box_has_focus || fail "the waiting box does not have the keyboard; $(seen_windows)"
wait_until 20 box_drawn || fail "the waiting box is not seen on the screen"
info "no page over the waiting box, which keeps the keyboard"
log_mark
x key Return || fail "Return on the box"
wait_until 20 no_box || fail "Return did not answer the box"
wait_for_page 30 "settings page" "the answer to the box"
wait_until 20 page_has_focus || fail "no settings page with the keyboard after the box was answered; $(seen_windows)"
info "answered; the settings page came, with the keyboard"
info "passed"
