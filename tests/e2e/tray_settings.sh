#!/usr/bin/env bash
# End-to-end run of the real program, driven like a user: under Xvfb at
# 1920x1080 with a real freedesktop system tray (trayer, XEmbed), in an empty
# working directory. It goes through the first run, docks the tray icon, opens
# the settings page from the tray menu, types into the floating-bar text field,
# checks that "config.ini" and "Vorlix.log" took the change, and quits from the
# tray menu.
#
#   tray_settings.sh <path of the built vorlix> <run dir holding lang/ and sound/>
#
# Exit 0: passed; 1: failed (a screenshot is kept and its path printed);
# 77: skipped because a tool is missing. With VORLIX_E2E_SHOT_DIR set to a
# directory, screenshots of the settings page are left there for a look.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail

readonly SCREEN_W=1920 SCREEN_H=1080
# The whole test normally takes about 20 s; the watchdog ends it long before
# CTest's own timeout would, and still cleans up.
readonly BUDGET_SECONDS=110
readonly TYPED_TEXT="E2E-typed"

step() { printf '\n== %s\n' "$*"; }
info() { printf '   %s\n' "$*"; }

if (($# != 2)); then
    echo "usage: $0 <vorlix executable> <run dir with lang/ and sound/>" >&2
    exit 2
fi
program=$(realpath -e "$1" 2>/dev/null) || { echo "FAIL: no program at '$1'" >&2; exit 1; }
run_dir=$(realpath -e "$2" 2>/dev/null) || { echo "FAIL: no run directory at '$2'" >&2; exit 1; }
[ -x "$program" ] || { echo "FAIL: '$program' is not executable" >&2; exit 1; }
for sub in lang sound; do
    [ -d "$run_dir/$sub" ] || { echo "FAIL: '$run_dir' has no '$sub' directory" >&2; exit 1; }
done

# Xvfb, trayer and xdotool are the point of this test; xwininfo (x11-utils) and
# ImageMagick find the tray icon and the text field. Without any of them the
# test cannot run here, which is a skip, not a failure.
missing=()
for tool in Xvfb trayer xdotool xwininfo import convert od timeout; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "SKIP: missing ${missing[*]} (packages xvfb, trayer, xdotool, x11-utils, imagemagick); scripts/setup.sh installs them"
    exit 77
fi

# ---------------------------------------------------------------------------
# Bookkeeping: every process this script starts is recorded by id and ended on
# exit; the temporary tree goes with it.

top=""
xvfb_pid="" trayer_pid="" vorlix_pid="" watchdog_pid=""
vorlix_exited=0

stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

cleanup() {
    trap - EXIT INT TERM
    stop_pid "$watchdog_pid"
    ((vorlix_exited)) || stop_pid "$vorlix_pid"
    stop_pid "$trayer_pid"
    stop_pid "$xvfb_pid"
    [ -n "$top" ] && rm -rf "$top"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT
trap 'echo "FAIL: watchdog: the test took longer than $BUDGET_SECONDS s"; fail_dump; exit 1' TERM

x() { timeout 10 xdotool "$@"; }

# On failure: keep a screenshot beside the temporary tree (which is removed)
# and show what the program said.
fail_dump() {
    if [ -n "${DISPLAY:-}" ] && [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        local shot
        shot="$(dirname "${top:-/tmp/x}")/vorlix-e2e-failure-$(date +%Y%m%d-%H%M%S)-$$.png"
        if timeout 10 import -window root "$shot" 2>/dev/null; then
            echo "   screenshot of the screen at the failure: $shot"
        fi
    fi
    if [ -n "$top" ]; then
        local f
        for f in "$top/work/Vorlix.log" "$top/vorlix.out" "$top/trayer.out" "$top/xvfb.out"; do
            [ -s "$f" ] || continue
            echo "   --- last lines of ${f#"$top"/}:"
            tail -n 15 "$f" | sed 's/^/   | /'
        done
        [ -f "$top/work/config.ini" ] && grep -E '^(SmallWindow_text|language|is_show_BigWindow)=' "$top/work/config.ini" | sed 's/^/   | config.ini: /'
    fi
}

fail() {
    echo "FAIL: $*"
    fail_dump
    exit 1
}

vorlix_alive() {
    kill -0 "$vorlix_pid" 2>/dev/null && return 0
    local rc
    wait "$vorlix_pid"
    rc=$?
    vorlix_exited=1
    fail "the program ended on its own, exit code $rc"
}

# ---------------------------------------------------------------------------
step "1. Temporary working directory"
top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e.XXXXXX") || fail "mktemp -d"
work="$top/work"
mkdir "$work" || fail "mkdir $work"
# Translations and sounds are looked up relative to the working directory; the
# rest of the directory starts empty, so the program takes its first-run way.
cp -R "$run_dir/lang" "$run_dir/sound" "$work/" || fail "copying lang/ and sound/"
info "working directory $work holds: $(cd "$work" && echo *)"

# ---------------------------------------------------------------------------
step "2. X server, system tray and environment"
# -displayfd picks a free display number itself, so parallel sessions on the
# same machine never collide; it writes the number once the server accepts
# connections.
Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset \
    3>"$top/display" >"$top/xvfb.out" 2>&1 &
xvfb_pid=$!
display_number=""
for _ in $(seq 100); do
    display_number=$(head -n 1 "$top/display" 2>/dev/null | tr -dc '0-9')
    [ -n "$display_number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$display_number" ] || fail "Xvfb did not report a display within 10 s"
export DISPLAY=":$display_number"
info "Xvfb (pid $xvfb_pid) on $DISPLAY, ${SCREEN_W}x${SCREEN_H}x24"

# From here on a watchdog ends everything: it signals this script, whose TERM
# trap fails the test and whose EXIT trap ends every process it started.
(
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep "$BUDGET_SECONDS" &
    sleeper=$!
    wait "$sleeper" && kill -TERM $$ 2>/dev/null
) &
watchdog_pid=$!

# Qt prefers a StatusNotifier tray over D-Bus when a session bus offers one;
# without a bus it embeds the icon the XEmbed way, into trayer.
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
export QT_QPA_PLATFORM=xcb
export QT_AUTO_SCREEN_SCALE_FACTOR=0
unset LANGUAGE
export XDG_RUNTIME_DIR="$top/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

trayer --edge top --align right --widthtype request --height 32 --transparent false \
    --SetDockType true --SetPartialStrut true >"$top/trayer.out" 2>&1 &
trayer_pid=$!
# trayer's panel is the window of class "panel"; our X server runs nothing else.
panel=""
for _ in $(seq 50); do
    panel=$(x search --onlyvisible --classname '^panel$' 2>/dev/null | head -n 1)
    [ -n "$panel" ] && break
    kill -0 "$trayer_pid" 2>/dev/null || fail "trayer ended at start-up"
    sleep 0.1
done
[ -n "$panel" ] || fail "trayer's panel did not appear within 5 s"
info "trayer (pid $trayer_pid), panel window $(printf '0x%x' "$panel") $(x getwindowgeometry "$panel" | sed -n 's/ *Position: \([0-9,]*\).*/at \1/p') $(x getwindowgeometry "$panel" | sed -n 's/ *Geometry: /size /p')"

# ---------------------------------------------------------------------------
# Helpers on the program's windows. Qt puts _NET_WM_PID on every native window
# it creates (floating bar, full-screen window, tray icon, menus), so
# "search --pid" finds exactly the program's windows.

visible_windows() { x search --onlyvisible --pid "$vorlix_pid" 2>/dev/null | sort -n; }
all_windows() { x search --pid "$vorlix_pid" 2>/dev/null | sort -n; }

# "X Y W H" of a top-level window.
geometry() {
    x getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '{v[$1]=$2} END {if ("WIDTH" in v) print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}

# The full-screen window (welcome page, reminder, settings page) is the one
# visible window that covers the whole screen.
full_screen_window() {
    local w
    for w in $(visible_windows); do
        if [ "$(geometry "$w")" = "0 0 $SCREEN_W $SCREEN_H" ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

log_count() {
    local n
    n=$(grep -c -F -- "$1" "$work/Vorlix.log" 2>/dev/null)
    echo "${n:-0}"
}

# wait_until <seconds> <command...>: polls every 0.1 s.
wait_until() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while ! "$@"; do
        ((SECONDS < end)) || return 1
        vorlix_alive
        sleep 0.1
    done
    return 0
}

# "id x width" of the floating bar: the program's visible window at the top
# edge with the default bar height of 50 px (the full-screen window, the menu
# and the docked icon have other heights).
floating_bar() {
    local w gx gy gw gh
    for w in $(visible_windows); do
        read -r gx gy gw gh <<<"$(geometry "$w")"
        if [ "${gy:-}" = 0 ] && [ "${gh:-}" = 50 ]; then
            echo "$w $gx $gw"
            return 0
        fi
    done
    return 1
}

# bar_crop <file>: the start of the bar's text, 100 x 40 px from 5 px inside
# its left edge. Without a window manager the full-screen window covers the
# bar, which a desktop would keep on top (it asks to stay on top), so the bar
# is raised first.
bar_crop() {
    local id bx bw
    read -r id bx bw <<<"$(floating_bar)"
    [ -n "$bw" ] || return 1
    x windowraise "$id" || return 1
    sleep 0.2
    screenshot "$top/bar-screen.png" || return 1
    convert "$top/bar-screen.png" -crop "100x40+$((bx + 5))+5" +repage "$1" 2>/dev/null
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

shot_file() { echo "$top/shot-$1.png"; }
screenshot() { timeout 10 import -window root "$1" 2>/dev/null; }

# Prints "r g b" for each pixel of column X of a screenshot, top to bottom.
pixel_column() {
    convert "$1" -crop "1x${SCREEN_H}+$2+0" +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3
}

# ---------------------------------------------------------------------------
step "3. Start the program in the working directory"
# A Chinese locale keeps the first run in the untranslated interface, whose
# texts ("开始", "设置", "退出") this test relies on. Qt takes the language from
# these variables even where the glibc locale is not installed; only the
# program gets them, so the tools here keep the caller's locale.
(cd "$work" && exec env LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8 "$program") >"$top/vorlix.out" 2>&1 &
vorlix_pid=$!
info "$program started, pid $vorlix_pid (watchdog: $BUDGET_SECONDS s)"

# ---------------------------------------------------------------------------
step "4. First run: welcome page, then the normal reminder"
wait_until 15 test -f "$work/config.ini" || fail "no config.ini within 15 s of the start"
info "config.ini written at start-up ($(grep -c '=' "$work/config.ini") keys); timelist: $( [ -f "$work/timelist" ] && echo "$(wc -l <"$work/timelist") lines" || echo missing)"
big=""
find_big() { big=$(full_screen_window); [ -n "$big" ]; }
wait_until 10 find_big || fail "the full-screen welcome window did not appear"
info "full-screen window $(printf '0x%x' "$big") is up"
# The red panel sweeps in and out over the page (250 + 1000 ms) and would take
# the click while it covers the button; let it pass.
sleep 1.8
reads_before=$(log_count "配置文件读取成功！")
# "开始" lies at x 864, y 648, 192 x 108 on 1920 x 1080; click its centre. A
# click swallowed on a busy machine is given two more tries: dismissal is seen
# as the configuration load it runs.
reread() { (($(log_count "配置文件读取成功！") > reads_before)); }
dismissed=0
for attempt in 1 2 3; do
    info "click \"开始\" at (960, 702), try $attempt"
    x mousemove 960 702 click 1 || fail "xdotool click on the start button"
    if wait_until 3 reread; then
        dismissed=1
        break
    fi
done
((dismissed)) || fail "the welcome page did not go: no \"配置文件读取成功！\" after clicking \"开始\""
info "welcome page dismissed: Vorlix.log has \"配置文件读取成功！\""
start=$(now_ms)
no_full_screen() { ! full_screen_window >/dev/null; }
wait_until 20 no_full_screen || fail "the reminder's full-screen window was still up 20 s after the welcome page"
info "the normal reminder played and its window is hidden ($(($(now_ms) - start)) ms after the click)"

# ---------------------------------------------------------------------------
step "5. Tray icon docked in trayer"
# XEmbed docking reparents the icon's own X window (one of the program's
# windows) into a socket window of trayer's panel. So the icon is docked exactly
# when a window of the program is a descendant of the panel in the window tree;
# its absolute geometry is where a user would click.
icon=""
find_icon() {
    local ids
    ids=$(timeout 10 xwininfo -id "$panel" -tree 2>/dev/null | grep -o '^ *0x[0-9a-f]*' | tr -d ' ' |
        while read -r id; do echo $((id)); done | sort -n)
    icon=$(comm -12 <(echo "$ids") <(all_windows) | head -n 1)
    [ -n "$icon" ]
}
wait_until 10 find_icon || fail "no window of the program inside trayer's panel: the tray icon is not docked"
icon_info=$(timeout 10 xwininfo -id "$icon")
icon_x=$(sed -n 's/ *Absolute upper-left X: *//p' <<<"$icon_info")
icon_y=$(sed -n 's/ *Absolute upper-left Y: *//p' <<<"$icon_info")
icon_w=$(sed -n 's/ *Width: *//p' <<<"$icon_info")
icon_h=$(sed -n 's/ *Height: *//p' <<<"$icon_info")
icon_state=$(sed -n 's/ *Map State: *//p' <<<"$icon_info")
info "icon window $(printf '0x%x' "$icon") docked in the panel at ($icon_x, $icon_y), ${icon_w}x${icon_h}, $icon_state"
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
icon_cx=$((icon_x + icon_w / 2))
icon_cy=$((icon_y + icon_h / 2))

# ---------------------------------------------------------------------------
# open_tray_menu: right-click the icon and find the menu as the program's newly
# visible window; sets menu_x, menu_y, menu_w, menu_h.
open_tray_menu() {
    # Without a window manager, stacking is mapping order, so the full-screen
    # window can lie over the panel; a desktop keeps its panel on top, as
    # raising it does here.
    x windowraise "$panel" || fail "raising trayer's panel"
    sleep 0.2
    local before menu="" attempt
    for attempt in 1 2; do
        before=$(visible_windows)
        info "right-click the tray icon at ($icon_cx, $icon_cy), try $attempt"
        x mousemove "$icon_cx" "$icon_cy" click 3 || fail "xdotool right-click on the tray icon"
        # The newly visible window big enough for three rows; a tooltip
        # that hovering brings up is a single short line.
        new_menu() {
            local w g
            menu=""
            for w in $(comm -13 <(echo "$before") <(visible_windows)); do
                g=$(geometry "$w")
                if [ -n "$g" ] && (($(cut -d' ' -f4 <<<"$g") >= 30)); then
                    menu=$w
                    return 0
                fi
            done
            return 1
        }
        wait_until 3 new_menu && break
    done
    [ -n "$menu" ] || fail "no menu appeared after right-clicking the tray icon"
    read -r menu_x menu_y menu_w menu_h <<<"$(geometry "$menu")"
    info "menu window $(printf '0x%x' "$menu") at ($menu_x, $menu_y), ${menu_w}x${menu_h}"
    ((menu_w >= 30)) || fail "the new window ${menu_w}x${menu_h} is no three-item menu"
    menu_window=$menu
}

# choose_menu_item <position 0..2>: the three actions are rows of equal height.
choose_menu_item() {
    local cx=$((menu_x + menu_w / 2)) cy=$((menu_y + menu_h * (2 * $1 + 1) / 6))
    sleep 0.3
    info "click menu item $1 at ($cx, $cy)"
    x mousemove "$cx" "$cy" click 1 || fail "xdotool click on the menu"
}

step "6. Tray menu: choose \"设置\""
open_tray_menu
choose_menu_item 0
menu_gone() { ! visible_windows | grep -qx "$menu_window"; }
wait_until 3 menu_gone || fail "the menu stayed open after clicking \"设置\""
wait_until 5 find_big || fail "no full-screen window after choosing \"设置\""
info "full-screen window $(printf '0x%x' "$big") is up"

# ---------------------------------------------------------------------------
step "7. Settings page: type into the floating-bar text field"
# The rows' heights follow the fonts, so the field is found on a screenshot.
# The page is centred: on 1920 x 1080 the first group box spans x 96 to 864.
# Column x = 96 + 600 meets, from the top: black backdrop, the group's 1-pixel
# red frame line (rgba(255,0,0,0.5) over the dark backdrop), black, then the
# white line edits of the first rows, which fill the group to its right edge.
# A 1-pixel red line between dark pixels is told apart from the red panel
# still sweeping across, which is red over its whole height.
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
wait_until 8 find_text_field || fail "the settings page's first group box and text field were not found in column x $COLUMN_X"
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

writes_before=$(log_count "配置文件写入成功！")
bar_crop "$top/bar-before.png" || fail "no floating bar (a visible window of the program at the top edge, 50 px high)"
info "click the field at ($COLUMN_X, $field_y), select all, type \"$TYPED_TEXT\""
x mousemove "$COLUMN_X" "$field_y" click 1 || fail "xdotool click on the text field"
sleep 0.3
x key --clearmodifiers ctrl+a || fail "xdotool ctrl+a"
x type --delay 40 "$TYPED_TEXT" || fail "xdotool type"

# ---------------------------------------------------------------------------
step "8. The change is saved and logged"
saved() { grep -qx "SmallWindow_text=$TYPED_TEXT" "$work/config.ini"; }
wait_until 5 saved || fail "config.ini has no line SmallWindow_text=$TYPED_TEXT; it has: $(grep '^SmallWindow_text=' "$work/config.ini")"
info "config.ini: $(grep '^SmallWindow_text=' "$work/config.ini")"
# Every keystroke changes the text and every change is saved at once: one
# "配置文件写入成功！" per typed character (the first replaces the selection).
expected_writes=$((writes_before + ${#TYPED_TEXT}))
all_written() { (($(log_count "配置文件写入成功！") >= expected_writes)); }
wait_until 5 all_written
writes_after=$(log_count "配置文件写入成功！")
info "Vorlix.log: \"配置文件写入成功！\" lines $writes_before -> $writes_after"
((writes_after == expected_writes)) ||
    fail "expected ${#TYPED_TEXT} new \"配置文件写入成功！\" lines, one per typed character, found $((writes_after - writes_before))"
grep -F "配置文件写入成功！" "$work/Vorlix.log" | tail -n 1 |
    grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} - \[INFO\] - 配置文件写入成功！$' ||
    fail "the last write line has not the form \"yyyy-MM-dd hh:mm:ss - [INFO] - 配置文件写入成功！\""
# The bar shows the new lead text from its next tick on. Its first 100 px hold
# only the lead text (the numbers follow it), so that strip changes exactly
# when the lead text does: "距会考还剩：" gives way to "E2E-typed".
bar_changed() {
    bar_crop "$top/bar-after.png" || return 1
    local difference
    difference=$(convert "$top/bar-before.png" "$top/bar-after.png" -compose difference -composite \
        -format '%[fx:mean]' info: 2>/dev/null)
    awk -v d="${difference:-0}" 'BEGIN {exit !(d > 0.02)}'
}
wait_until 5 bar_changed || fail "the floating bar's lead text did not change within 5 s of typing"
bar_centred() {
    read -r _ bar_x bar_w <<<"$(floating_bar)"
    [ -n "$bar_w" ] && ((bar_x == (SCREEN_W - bar_w) / 2))
}
wait_until 3 bar_centred || fail "the floating bar is not centred: x $bar_x, width $bar_w"
info "the floating bar shows the new lead text; it is $bar_w px wide at x $bar_x, centred"
if [ -n "${VORLIX_E2E_SHOT_DIR:-}" ]; then
    screenshot "$VORLIX_E2E_SHOT_DIR/typed.png"
fi

# ---------------------------------------------------------------------------
step "9. Tray menu: choose \"退出\""
vorlix_alive
open_tray_menu
choose_menu_item 2
quit_start=$(now_ms)
gone() { ! kill -0 "$vorlix_pid" 2>/dev/null; }
end=$((SECONDS + 10))
while ! gone && ((SECONDS < end)); do sleep 0.05; done
quit_ms=$(($(now_ms) - quit_start))
gone || fail "the program was still running 10 s after choosing \"退出\""
wait "$vorlix_pid"
rc=$?
vorlix_exited=1
info "the program exited with code $rc, $quit_ms ms after the click on \"退出\""
((rc == 0)) || fail "exit code $rc after \"退出\", expected 0"
((quit_ms <= 5000)) || fail "the program took more than 5 s to exit"
# The process's windows die with it, so the docked icon window must be gone.
if timeout 10 xwininfo -id "$icon" >/dev/null 2>&1; then
    fail "the tray icon window $(printf '0x%x' "$icon") is still there after the exit"
fi
info "the icon window has left trayer's panel"
saved || fail "config.ini lost SmallWindow_text=$TYPED_TEXT at exit"

echo
echo "PASS: first run, tray icon docked, settings from the tray menu, typed text saved and logged, quit with code 0"
exit 0
