#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of the settings page read through AT-SPI, as a screen reader
# reads it, under Xvfb with openbox and trayer: a private D-Bus session with
# the accessibility bus (at-spi-bus-launcher) started here, the program with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and atspi_read.py as the reader. The
# start's reminder is read by what it shows, with the button that ends it;
# the settings page's controls have names of their own (none empty, none
# its group's title, no two alike); Tab walks them in reading order with
# the reader told each one's name as the focus moves; Escape closes the
# page; the floating bar is read as the time left to the minute and, ticking
# each second, sends the reader no news each second.
#
#   accessibility.sh <path of the built vorlix> <run dir holding lang/ and sound/>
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
readonly READER="$(dirname "${BASH_SOURCE[0]}")/atspi_read.py"
readonly BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher

e2e_arguments "$@"

skip_without_tools "xvfb, trayer, openbox, xdotool, x11-utils, imagemagick, dbus" \
    Xvfb trayer openbox xdotool xwininfo xprop import timeout dbus-daemon
# The reader needs Python with the AT-SPI bindings (Debian's python3, not
# one a version manager put first on PATH).
reader_python=""
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null; then
        reader_python=$candidate
        break
    fi
done
if [ -z "$reader_python" ] || [ ! -x "$BUS_LAUNCHER" ]; then
    echo "SKIP: no Python with the AT-SPI bindings or no $BUS_LAUNCHER (packages python3-pyatspi, at-spi2-core); scripts/setup.sh installs them"
    exit 77
fi

top=""
bus_pid="" launcher_pid="" listener_pid=""
# The launcher ends the accessibility bus and its registry with it.
also_stop listener_pid
also_stop launcher_pid
also_stop bus_pid
e2e_traps "$BUDGET_SECONDS"

fail_dump() {
    screenshot_and_tails vorlix-e2e-accessibility-failure "$top/work/Vorlix.log" "$top/vorlix.out" \
        "$top/launcher.out" "$top/reader.err"
}

# read_atspi <mode> <args...>: the reader's output; its errors go to reader.err.
read_atspi() { "$reader_python" "$READER" "$@" 2>>"$top/reader.err"; }

# start_accessibility_bus: a D-Bus session of this test's own, and on it the
# accessibility bus with its registry, as a desktop session starts them;
# exports DBUS_SESSION_BUS_ADDRESS for the program and the reader. Qt, finding
# no StatusNotifier host on this bus, still docks its icon in trayer.
start_accessibility_bus() {
    dbus-daemon --session --nofork --print-address=3 3>"$top/bus" >"$top/dbus.out" 2>&1 &
    bus_pid=$!
    while_starting 30 "$bus_pid" dbus-daemon test -s "$top/bus" || fail "dbus-daemon gave no address within 30 s"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$top/bus")
    export DBUS_SESSION_BUS_ADDRESS
    "$BUS_LAUNCHER" --launch-immediately >"$top/launcher.out" 2>&1 &
    launcher_pid=$!
    bus_up() { timeout 5 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
    while_starting 30 "$launcher_pid" at-spi-bus-launcher bus_up || fail "the accessibility bus did not come up within 30 s"
    info "D-Bus session (pid $bus_pid), accessibility bus launcher (pid $launcher_pid)"
}

step "1. Working directory, X server, accessibility bus, window manager, tray"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-accessibility.XXXXXX") || fail "mktemp -d"
new_workdir work
# Reminders on, so that every control of the page takes input; the start's
# reminder flashes nothing (the target lies years ahead) and stands 3 s.
printf '[General]\nis_show_BigWindow=true\nlanguage=zh-CN\ntargetDateTime=2030-06-30 09:00:00\n' >"$work/config.ini"
printf '08:00:00\n12:00:00\n' >"$work/timelist"
start_xvfb
start_watchdog "$BUDGET_SECONDS"
session_environment
start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_window_manager
start_trayer

step "2. The start's reminder, read: its page's name and the button that ends it"
log_mark
start_program zh_CN.UTF-8
wait_for_page 30 "countdown page" "the start: no reminder"
reminder_read() {
    names=$(read_atspi names "$vorlix_pid")
    grep -qxF $'push button\t关闭提醒' <<<"$names" && grep -qE $'^label\t距会考 还剩 [0-9]+ 天$' <<<"$names"
}
names=""
wait_until 20 reminder_read || fail "the countdown page was not read as the reminder: $(tr '\n' '|' <<<"$names")"
info "read: $(grep -E '关闭提醒|还剩' <<<"$names" | tr '\n' '|')"
wait_until 30 no_full_screen || fail "the start's reminder did not end; $(seen_windows)"

step "3. The settings page, read as a screen reader reads it"
wait_until 30 find_icon || fail "the tray icon is not docked"
read_icon_geometry
log_mark
x mousemove "$icon_cx" "$icon_cy" click 1 || fail "xdotool click on the tray icon"
wait_for_page 30 "settings page" "a click on the tray icon"
wait_until 10 page_has_focus || fail "the settings page has not the keyboard after a click on the tray icon; $(seen_windows)"
controls=$(read_atspi controls "$vorlix_pid") || fail "the reader found no program on the accessibility bus"
count=$(grep -c . <<<"$controls")
info "$count controls on screen, as the reader lists them (role, name, group):"
cut -f1-3 <<<"$controls" | sed 's/^/     /'
((count >= 28)) || fail "only $count controls on the settings page"
unnamed=$(awk -F'\t' '$2 == ""' <<<"$controls")
[ -z "$unnamed" ] || fail "controls without a name: $unnamed"
group_named=$(awk -F'\t' '$3 != "" && $2 == $3' <<<"$controls")
[ -z "$group_named" ] || fail "controls named by their group's title: $group_named"
twice=$(cut -f2 <<<"$controls" | sort | uniq -d)
[ -z "$twice" ] || fail "names given to more than one control: $twice"
for name in 悬浮条文本 目标时间 界面语言 剩余天数不超过此值时播放倒计时提醒音 提醒音音量 悬浮条高度 提醒时间列表 \
    要添加或修改的时间 添加提醒时间 关闭设置; do
    cut -f2 <<<"$controls" | grep -qxF "$name" || fail "no control named \"$name\""
done
days_spin=$(awk -F'\t' '$2 == "剩余天数不超过此值时播放倒计时提醒音"' <<<"$controls")
[ "$(cut -f1 <<<"$days_spin")" = "spin button" ] || fail "the days' threshold is no spin button: $days_spin"
[ -n "$(cut -f4 <<<"$days_spin")" ] || fail "the days' threshold has no description"

step "4. Tab round the page; the reader hears each control's name"
rm -f "$top/ready"
read_atspi focus "$vorlix_pid" 40 "$top/ready" >"$top/focus" &
listener_pid=$!
listener_ready() { [ -s "$top/ready" ]; }
while_starting 30 "$listener_pid" "the focus listener" listener_ready || fail "the focus listener did not start"
# From the first field until the keyboard comes back to it. Each Tab is
# heard before the next: as a new focus, or as the caret's move to the next
# part of a date or time (the target date's six parts take a Tab each,
# without a new focus). A Tab may be heard twice (the list's row, then the
# list): the next may go before the second, and what is heard after the
# round closes is left out.
heard_lines() { grep -c . "$top/focus" 2>/dev/null; }
for ((tab = 1; tab <= 3 * count; tab++)); do
    lines_before=$(heard_lines)
    x key Tab || fail "xdotool key Tab"
    tab_heard() { (($(heard_lines) > lines_before)); }
    wait_until 20 tab_heard || fail "Tab $tab was not heard: no new focus, no move within a control; last heard: $(tail -n 1 "$top/focus")"
    [ "$(tail -n 1 "$top/focus" | cut -f2)" = "悬浮条文本" ] && break
done
stop_pid "$listener_pid"
listener_pid=""
heard=$(grep -v '^(section)' "$top/focus" | cut -f2 | sed '/^悬浮条文本$/q')
info "$tab Tabs; heard, in order: $(tr '\n' '|' <<<"$heard")"
[ "$(tail -n 1 <<<"$heard")" = "悬浮条文本" ] || fail "Tab did not come round to the first field"
heard=$(sed '$d' <<<"$heard")
[ -z "$(grep -x '' <<<"$heard")" ] || fail "a control took the focus without a name"
[ -z "$(sort <<<"$heard" | uniq -d)" ] || fail "a control heard twice in one round: $(sort <<<"$heard" | uniq -d)"
# Every control but the unchecked radio buttons (the arrows choose within a
# group) and "取消密码" (disabled: no password is set) is met once.
while IFS=$'\t' read -r role name _; do
    [ "$role" = "radio button" ] && continue
    [ "$name" = "悬浮条文本" ] && continue
    [ "$name" = "取消密码" ] && continue
    grep -qxF "$name" <<<"$heard" || fail "Tab never reached \"$name\""
done <<<"$controls"
# From the first field: the text group's other fields, the language, then the
# bar group's first control; the close button last.
first=$(head -n 5 <<<"$heard" | tr '\n' '|')
[ "$first" = "全屏提醒文本|全屏提醒小文本|目标时间|界面语言|显示悬浮条|" ] || fail "Tab began in another order: $first"
[ "$(tail -n 1 <<<"$heard")" = "关闭设置" ] || fail "the close button was not last"

step "5. Escape closes the page"
x key Escape || fail "xdotool key Escape"
wait_until 5 no_full_screen || fail "the settings page stayed after Escape"

step "6. The floating bar: no news each second, and the time left to the minute"
# Each second would be six or seven of a kind from one object. A few come
# when the text changes length (the seconds' digits, pictures without names,
# are laid out again) or the minute changes (the bar's name).
events=$(read_atspi events "$vorlix_pid" 6.5) || fail "the reader found no program on the accessibility bus"
info "events in 6.5 s (count, type, role, place): $(tr '\n' '|' <<<"$events")"
frequent=$(awk -F'\t' '$1 >= 3' <<<"$events")
[ -z "$frequent" ] || fail "events every second: $frequent"
bar=$(read_atspi names "$vorlix_pid" | awk -F'\t' '$1 == "label" && $2 ~ /距会考还剩：/')
info "the bar reads: $bar"
grep -qE $'^label\t距会考还剩：[0-9]+天[0-9]+时[0-9]+分$' <<<"$bar" || fail "the bar is not read as the time left: $bar"

info "passed"
