#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the settings page's reminder times,
# under Xvfb with openbox and trayer, driven by the mouse and the keyboard as
# a user would: a time typed into the field and Return, a listed time clicked
# and Delete, Tab from the list to the field and on to "添加" with Space. The
# time list keeps its note and its CR LF line ends, and the full-screen
# window keeps the keyboard throughout.
#
#   timelist_editor.sh <path of the built vorlix> <run dir holding lang/ and sound/>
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

skip_without_tools "xvfb, trayer, openbox, xdotool, x11-utils, imagemagick" \
    Xvfb trayer openbox xdotool xwininfo xprop import convert od timeout

top=""
e2e_traps "$BUDGET_SECONDS"

fail_dump() {
    screenshot_and_tails vorlix-e2e-timelist-failure "$top/work/Vorlix.log" "$top/vorlix.out" "$top/openbox.out"
}

# expect_timelist <bytes as printf writes them> <what was done>
expect_timelist() {
    local want
    # shellcheck disable=SC2059 # the escapes are the point
    want=$(printf "$1" | od -An -c)
    file_is() { [ "$(od -An -c "$work/timelist")" = "$want" ]; }
    wait_until 20 file_is || fail "after $2 timelist holds: $(od -An -c "$work/timelist" | tr -s ' ')"
    info "after $2: timelist as expected"
    page_has_focus || fail "the settings page lost the keyboard after $2"
}

step "1. Working directory, X server, window manager, tray"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-timelist.XXXXXX") || fail "mktemp -d"
new_workdir work
printf '[General]\nis_show_BigWindow=false\nlanguage=zh-CN\n' >"$work/config.ini"
printf '07:30:00\r\n# lunch break\r\n12:00:00\r\n18:06:00\r\n' >"$work/timelist"
start_xvfb
start_watchdog "$BUDGET_SECONDS"
session_environment
start_window_manager
start_trayer

step "2. The settings page from the tray"
start_program zh_CN.UTF-8
wait_until 30 find_icon || fail "the tray icon is not docked"
read_icon_geometry
log_mark
open_tray_menu 3
choose_menu_item 0
wait_for_page 30 "settings page" "the tray's \"设置\""
wait_until 10 page_has_focus || fail "the settings page has not the keyboard; $(seen_windows)"
shot=$(shot_file page)
screenshot "$shot" || fail "screenshot"
# The reminder times are the right column's second group: the list in its
# left two fifths, the field at the top of the rest, as high as the list's
# top.
list_x=$((SCREEN_W * 56 / 100)) field_x=$((SCREEN_W * 85 / 100))
field_top=$(times_group_top "$shot" "$field_x")
list_top=$field_top
if [ -z "$list_top" ] || [ -z "$field_top" ]; then
    fail "no list or time field found on the page"
fi
info "list from y $list_top, field from y $field_top"

step "3. Typed digits and Return add a time"
x mousemove "$field_x" $((field_top + 12)) click 1 || fail "click on the field"
{ x key ctrl+a && x type --delay 60 "093000" && x key Return; } || fail "typing into the field"
expect_timelist '07:30:00\r\n09:30:00\r\n# lunch break\r\n12:00:00\r\n18:06:00\r\n' "\"093000\" and Return"

step "4. A time clicked and Delete removes it"
x mousemove "$list_x" $((list_top + 10)) click 1 || fail "click on the list's first row"
x key Delete || fail "xdotool key Delete"
expect_timelist '09:30:00\r\n# lunch break\r\n12:00:00\r\n18:06:00\r\n' "a click on 07:30:00 and Delete"

step "5. Tab to the field, a time, Tab to \"添加\", Space"
{ x key Tab && x key ctrl+a && x type --delay 60 "201500" && x key Tab && x key space; } || fail "xdotool keys"
expect_timelist '09:30:00\r\n# lunch break\r\n12:00:00\r\n18:06:00\r\n20:15:00\r\n' "Tab, \"201500\", Tab and Space"
grep -q '时间列表写入失败' "$work/Vorlix.log" && fail "a write of the time list failed"

page_has_focus || fail "the settings page lost the keyboard"
info "passed"
