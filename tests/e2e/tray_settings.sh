#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the real program, driven like a user: under Xvfb at
# 1920x1080 with a window manager (openbox) and a real freedesktop system tray
# (trayer, XEmbed), in an empty working directory. It goes through the first
# run, docks the tray icon, opens the settings page from the tray menu, types
# into the floating-bar text field, checks that "config.ini" and "Vorlix.log"
# took the change, and quits from the tray menu. Then it starts the program
# again while another client has the keyboard focus and checks that the
# client keeps it, and gets every key typed, through the start's reminder,
# and through a click that ends the next start's reminder.
#
#   tray_settings.sh <path of the built vorlix> <run dir holding lang/ and sound/>
#
# Exit 0: passed; 1: failed (a screenshot is kept and its path printed);
# 77: skipped because a tool is missing. With VORLIX_E2E_SHOT_DIR set to a
# directory, screenshots of the settings page are left there for a look.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh" || exit 1

readonly SCREEN_W=1920 SCREEN_H=1080
# The whole test normally takes about 20 s; the watchdog ends it long before
# CTest's own timeout would, and still cleans up.
readonly BUDGET_SECONDS=110
readonly TYPED_TEXT="E2E-typed"

e2e_arguments "$@"

# Xvfb, trayer and xdotool are the point of this test; xwininfo (x11-utils) and
# ImageMagick find the tray icon and the text field.
skip_without_tools "xvfb, trayer, openbox, xdotool, x11-utils, imagemagick" \
    Xvfb trayer openbox xdotool xwininfo xprop xev import convert od timeout

# ---------------------------------------------------------------------------
# Bookkeeping: every process this script starts is recorded by id and ended on
# exit (x_session.sh); the temporary tree goes with it.

top=""
e2e_traps "$BUDGET_SECONDS"

# On failure: keep a screenshot beside the temporary tree (which is removed)
# and show what the program said.
fail_dump() {
    screenshot_and_tails vorlix-e2e-failure "$top/work/Vorlix.log" "$top/vorlix.out" "$top/trayer.out" "$top/xvfb.out"
    if [ -n "$top" ] && [ -f "$top/work/config.ini" ]; then
        grep -E '^(SmallWindow_text|language|is_show_BigWindow)=' "$top/work/config.ini" | sed 's/^/   | config.ini: /'
    fi
}

# ---------------------------------------------------------------------------
step "1. Temporary working directory"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e.XXXXXX") || fail "mktemp -d"
# Holding only lang/ and sound/: the program takes its first-run way.
new_workdir work
info "working directory $work holds: $(cd "$work" && echo *)"

# ---------------------------------------------------------------------------
step "2. X server, system tray and environment"
start_xvfb
# From here on a watchdog ends everything: it signals this script, whose TERM
# trap fails the test and whose EXIT trap ends every process it started.
start_watchdog "$BUDGET_SECONDS"
session_environment
start_window_manager
start_trayer

# ---------------------------------------------------------------------------
# Helpers of this test; those on the program's windows are in x_session.sh.

# bar_width: the floating bar's width. The bar is sized to its text, so the
# width changes with the lead text. (The settings page, activated last, lies
# over the bar: a window manager keeps it above the bar, which a plain raise
# does not change, so the bar's pixels cannot be read while the page is up.)
bar_width() {
    local id bx bw
    read -r id bx bw <<<"$(floating_bar)"
    [ -n "$bw" ] && echo "$bw"
}

# The settings page, activated last, lies over the panel as over the bar. Its
# close button "关闭设置" is the lowest light thing in the right-hand column
# (the reminder group spans x 1056 to 1824) between y 500 and 1000, under the
# reminder times; its middle lies 8 pixels above its lowest light row.
readonly CLOSE_X=1440
close_top="" close_bottom=""
find_close_button() {
    local shot
    shot=$(shot_file close)
    screenshot "$shot" || return 1
    read -r close_top close_bottom <<<"$(pixel_column "$shot" "$CLOSE_X" | awk '
        NR - 1 >= 500 && NR - 1 < 1000 && $1 >= 150 && $2 >= 150 && $3 >= 150 { bottom = NR - 1 }
        END { if (bottom) print bottom - 16, bottom }')"
    [ -n "$close_top" ]
}
# close_settings_page: clicks "关闭设置" and waits for the page to fade out.
close_settings_page() {
    wait_until 20 find_close_button || fail "no close button found in column x $CLOSE_X"
    info "click \"关闭设置\" at ($CLOSE_X, $(((close_top + close_bottom) / 2)))"
    x mousemove "$CLOSE_X" $(((close_top + close_bottom) / 2)) click 1 || fail "xdotool click on the close button"
    wait_until 20 no_full_screen || fail "the settings page did not close; $(seen_windows)"
}

# ---------------------------------------------------------------------------
step "3. Start the program in the working directory"
# A Chinese locale keeps the first run in the untranslated interface, whose
# texts ("开始", "设置", "退出") this test relies on.
log_mark
start_program zh_CN.UTF-8
info "$program started, pid $vorlix_pid (watchdog: $BUDGET_SECONDS s)"

# ---------------------------------------------------------------------------
step "4. First run: welcome page, then the settings page at the target date"
wait_until 30 test -f "$work/config.ini" || fail "no config.ini within 30 s of the start"
info "config.ini written at start-up ($(grep -c '=' "$work/config.ini") keys); timelist: $( [ -f "$work/timelist" ] && echo "$(wc -l <"$work/timelist") lines" || echo missing)"
# The red panel sweeps in and out over the page (250 + 1000 ms) and would take
# the click while it covers the button: the click comes once the page is up.
wait_for_page 30 "welcome page" "the start"
wait_until 10 find_big || fail "the full-screen welcome window is not there; $(seen_windows)"
info "the welcome page is up in window $(hex "$big")"
# "开始" lies at x 864, y 648, 192 x 108 on 1920 x 1080; click its centre.
# Dismissal is seen as the configuration load it runs.
log_mark
info "click \"开始\" at (960, 702)"
x mousemove 960 702 click 1 || fail "xdotool click on the start button"
wait_for_log 20 "配置文件读取成功！" "clicking \"开始\": the welcome page did not go"
info "welcome page dismissed: Vorlix.log has \"配置文件读取成功！\""
# The first steps: the settings page takes the keyboard, in the target field,
# which the first run set to a June 30 still ahead.
target_line() { grep '^targetDateTime=' "$work/config.ini"; }
first_target=$(target_line)
info "config.ini: $first_target"
[[ "$first_target" =~ ^targetDateTime=([0-9]{4})-06-30\ 00:00:00$ ]] || fail "the first run's target is not a June 30"
first_year=${BASH_REMATCH[1]}
((first_year >= $(date +%Y))) || fail "the first run's target $first_year has passed"
wait_for_page 30 "settings page" "\"开始\""
wait_until 10 page_has_focus || fail "the settings page has not the keyboard after \"开始\"; $(seen_windows)"
info "the settings page is up with the keyboard focus; press Up in the focused field"
x key Up || fail "xdotool key Up"
target_moved() { [ "$(target_line)" = "targetDateTime=$((first_year + 1))-06-30 00:00:00" ]; }
wait_until 20 target_moved || fail "Up did not move the target a year on: config.ini has $(target_line); the target field had not the focus"
info "config.ini: $(target_line): the keyboard was in the target field"
close_settings_page
info "the settings page faded out"

# ---------------------------------------------------------------------------
step "5. Tray icon docked in trayer"
# The icon is docked once a window of the program lies inside trayer's panel
# (find_icon).
wait_until 30 find_icon || fail "no window of the program inside trayer's panel: the tray icon is not docked"
read_icon_geometry
info "icon window $(hex "$icon") docked in the panel at ($icon_x, $icon_y), ${icon_w}x${icon_h}, $icon_state"
[ "$icon_state" = IsViewable ] || fail "the docked icon window is not viewable"
((icon_w > 4 && icon_h > 4)) || fail "the docked icon window is only ${icon_w}x${icon_h}"
# The icon must also be painted: the emblem is colourful (mean saturation about
# 0.6), an empty socket is trayer's flat grey or black (0).
shot=$(shot_file icon)
screenshot "$shot" || fail "screenshot"
icon_spread=$(convert "$shot" -crop "${icon_w}x${icon_h}+${icon_x}+${icon_y}" +repage -colorspace HSL -channel G \
    -separate -format '%[fx:mean]' info: 2>/dev/null)
info "mean colour saturation in the icon area: ${icon_spread:-?}"
awk -v s="${icon_spread:-0}" 'BEGIN {exit !(s > 0.2)}' || fail "the tray icon area shows no coloured emblem"

# ---------------------------------------------------------------------------
step "6. Tray menu: choose \"设置\""
log_mark
open_tray_menu 2
choose_menu_item 0
menu_gone() { ! visible_windows | grep -qx "$menu_window"; }
wait_until 10 menu_gone || fail "the menu stayed open after clicking \"设置\""
wait_for_page 30 "settings page" "choosing \"设置\""
wait_until 10 find_big || fail "no full-screen window after choosing \"设置\"; $(seen_windows)"
info "the settings page is up in window $(hex "$big")"

# ---------------------------------------------------------------------------
step "7. Settings page: type into the floating-bar text field"
# The rows' heights follow the fonts, so the field is found on a screenshot.
# The page is centred: on 1920 x 1080 the first group box spans x 96 to 864.
# Column x = 96 + 600 meets, from the top: black backdrop, the group's 1-pixel
# red frame line (rgba(255,0,0,0.5) over the dark backdrop), black, then the
# white line edits of the first rows, which fill the group to its right edge.
readonly COLUMN_X=$((96 + 600))
frame_y="" edit_top="" edit_bottom=""
find_text_field() {
    local shot
    shot=$(shot_file settings)
    screenshot "$shot" || return 1
    read -r frame_y edit_top edit_bottom <<<"$(pixel_column "$shot" "$COLUMN_X" | awk '
        { r[NR - 1] = $1; g[NR - 1] = $2; b[NR - 1] = $3 }
        function dark(y) { return r[y] < 48 && g[y] < 48 && b[y] < 48 }
        function red(y) { return r[y] >= 64 && g[y] < 48 && b[y] < 48 }
        function light(y) { return r[y] >= 150 && g[y] >= 150 && b[y] >= 150 }
        function white(y) { return r[y] >= 230 && g[y] >= 230 && b[y] >= 230 }
        END {
            for (y = 1; y < NR - 1; y++)
                if (red(y) && dark(y - 1) && dark(y + 1)) { frame = y; break }
            if (!frame) exit
            for (y = frame + 1; y < frame + 80 && y < NR; y++)
                if (light(y)) { top = y; break }
            if (!top) exit
            # The edit ends where its white gives way to the next frame line
            # (the next edit touches it) or to the dark backdrop.
            seen = 0
            for (y = top + 1; y < top + 150 && y < NR; y++) {
                if (white(y)) seen = 1
                else if (seen) { bottom = y; break }
            }
            print frame, top, bottom
        }')"
    [ -n "$edit_top" ]
}
wait_until 20 find_text_field || fail "the settings page's first group box and text field were not found in column x $COLUMN_X"
[ -n "$edit_bottom" ] || edit_bottom=$((edit_top + 30))
field_y=$(((edit_top + edit_bottom) / 2))
# The first row starts 21 px below the group's top edge and the frame line is
# drawn 8 px below that edge, so the field should start 13 px below the line.
info "group frame line at y $frame_y; first text field from y $edit_top to $edit_bottom (expected start $((frame_y + 13)))"
((edit_top - frame_y >= 10 && edit_top - frame_y <= 16)) ||
    info "note: the first row is not 13 px below the frame line; the field found is used anyway"
if [ -n "${VORLIX_E2E_SHOT_DIR:-}" ]; then
    cp "$(shot_file settings)" "$VORLIX_E2E_SHOT_DIR/"
fi

# The page takes input, so it has taken the keyboard.
focus=$(focused_window)
info "keyboard focus: window $(hex "$focus")"
[ "$focus" = "$big" ] || fail "the settings page came in without the keyboard focus (focus on $(hex "$focus"), the page is $(hex "$big"))"

writes_before=$(log_count "配置文件写入成功！")
width_before=$(bar_width) || fail "no floating bar (a visible window of the program at the top edge, 50 px high)"
info "click the field at ($COLUMN_X, $field_y), select all, type \"$TYPED_TEXT\""
# The click and the keys reach the program in the order sent, on the page
# that has the keyboard.
x mousemove "$COLUMN_X" "$field_y" click 1 || fail "xdotool click on the text field"
x key --clearmodifiers ctrl+a || fail "xdotool ctrl+a"
x type --delay 40 "$TYPED_TEXT" || fail "xdotool type"

# ---------------------------------------------------------------------------
step "8. The change is saved and logged"
saved() { grep -qx "SmallWindow_text=$TYPED_TEXT" "$work/config.ini"; }
wait_until 20 saved || fail "config.ini has no line SmallWindow_text=$TYPED_TEXT; it has: $(grep '^SmallWindow_text=' "$work/config.ini")"
info "config.ini: $(grep '^SmallWindow_text=' "$work/config.ini")"
# Every keystroke changes the text and every change is saved at once: one
# "配置文件写入成功！" per typed character (the first replaces the selection).
expected_writes=$((writes_before + ${#TYPED_TEXT}))
all_written() { (($(log_count "配置文件写入成功！") >= expected_writes)); }
wait_until 20 all_written
writes_after=$(log_count "配置文件写入成功！")
info "Vorlix.log: \"配置文件写入成功！\" lines $writes_before -> $writes_after"
((writes_after == expected_writes)) ||
    fail "expected ${#TYPED_TEXT} new \"配置文件写入成功！\" lines, one per typed character, found $((writes_after - writes_before))"
grep -F "配置文件写入成功！" "$work/Vorlix.log" | tail -n 1 |
    grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} - \[INFO\] - 配置文件写入成功！$' ||
    fail "the last write line has not the form \"yyyy-MM-dd hh:mm:ss - [INFO] - 配置文件写入成功！\""
# The bar shows the new lead text from its next tick on: "距会考还剩：" gives
# way to "E2E-typed", and the bar's width follows.
bar_changed() {
    local now
    now=$(bar_width) || return 1
    ((now != width_before))
}
wait_until 20 bar_changed || fail "the floating bar's lead text did not change within 20 s of typing"
bar_centred() {
    read -r _ bar_x bar_w <<<"$(floating_bar)"
    [ -n "$bar_w" ] && ((bar_x == (SCREEN_W - bar_w) / 2))
}
wait_until 10 bar_centred || fail "the floating bar is not centred: x $bar_x, width $bar_w"
info "the floating bar shows the new lead text; it is $bar_w px wide at x $bar_x, centred"
if [ -n "${VORLIX_E2E_SHOT_DIR:-}" ]; then
    screenshot "$VORLIX_E2E_SHOT_DIR/typed.png"
fi

# ---------------------------------------------------------------------------
step "9. Close the settings page, then choose \"退出\" in the tray menu"
close_settings_page
info "the settings page faded out"
vorlix_alive
open_tray_menu 2
choose_menu_item 2
wait_for_exit 20 "the click on \"退出\""
# The process's windows die with it (as the X server takes the closed
# connection down), so the docked icon window must go.
icon_gone() { ! timeout 10 xwininfo -id "$icon" >/dev/null 2>&1; }
wait_until_quiet 10 icon_gone || fail "the tray icon window $(hex "$icon") is still there 10 s after the exit"
info "the icon window has left trayer's panel"
saved || fail "config.ini lost SmallWindow_text=$TYPED_TEXT at exit"

# ---------------------------------------------------------------------------
step "10. Keyboard: another client keeps the focus through a start and its reminder"
start_focus_holder
start_program zh_CN.UTF-8
info "$program started again, pid $vorlix_pid; config.ini is there, so a reminder plays at once"
wait_until 20 find_big || fail "no reminder window after the second start; $(seen_windows)"
wait_until 20 has_floating_bar || fail "no floating bar after the second start; $(seen_windows)"
# Type while the reminder is on screen, key after key, and watch where the
# focus is.
readonly KEYS=abcdefghijklmnopqrstuvwxyz
presses_before=$(holder_key_presses)
lost_to="" typed=0
while has_full_screen_window; do
    x type --delay 0 "${KEYS:typed % ${#KEYS}:1}" || fail "xdotool type"
    typed=$((typed + 1))
    focus=$(focused_window)
    [ "$focus" = "$holder" ] || lost_to=${lost_to:-$focus}
    ((typed < 1000)) || fail "the reminder was still up after $typed keys; $(seen_windows)"
done
info "typed $typed keys while the reminder was up"
[ -z "$lost_to" ] || fail "the focus went to window $(hex "$lost_to") during the start or the reminder"
got_keys() { (($(holder_key_presses) - presses_before >= typed)); }
wait_until 10 got_keys
received=$(($(holder_key_presses) - presses_before))
info "the focus holder received $received of $typed key presses"
((received == typed)) || fail "only $received of $typed keys typed during the reminder reached the focused client"
[ "$(focused_window)" = "$holder" ] || fail "the focus left the holder when the reminder ended"
info "the focus holder kept the focus through the start and the reminder"
stop_program

# ---------------------------------------------------------------------------
step "11. A click on the reminder ends it; the focused client keeps the keyboard"
log_mark
asked_at=$(now_ms)
start_program zh_CN.UTF-8
info "$program started again, pid $vorlix_pid"
# Past the panel's sweep and the countdown page's first second, which
# ignores clicks, and within the page's stand.
wait_for_page 30 "countdown page" "the third start"
presses_before=$(holder_key_presses)
# Watch the focus and type during the fade: once the window is gone, a window
# manager hands the focus back to the holder, which would hide a move.
lost_to="" typed=0
watch_and_type() {
    focus=$(focused_window)
    [ "$focus" = "$holder" ] || lost_to=${lost_to:-$focus}
    x type --delay 0 "z" || fail "xdotool type"
    typed=$((typed + 1))
}
during_end=watch_and_type
end_reminder "$asked_at" "a click on the reminder at (300, 300)" x mousemove 300 300 click 1
during_end=""
info "$typed keys typed during its fade"
[ -z "$lost_to" ] || fail "the click moved the focus to window $(hex "$lost_to")"
[ "$(focused_window)" = "$holder" ] || fail "the focus is not with the holder after the reminder"
x type --delay 0 "z" || fail "xdotool type"
typed=$((typed + 1))
got_keys() { (($(holder_key_presses) - presses_before >= typed)); }
wait_until 10 got_keys || fail "only $(($(holder_key_presses) - presses_before)) of $typed keys typed after the click reached the focused client"
info "the focus holder kept the focus and gets the keys"
stop_program

echo
echo "PASS: first run into the target field, tray icon docked, settings from the tray menu, typed text saved and logged, quit with code 0, keyboard left to the focused client, a click ends a reminder"
exit 0
