#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the README's screenshots in this directory by running the real
# program under Xvfb with a real system tray (trayer), at 1920x1080 and at
# 1366x768, on a portrait screen (1080x1920) and on a 4:3 one (1024x768):
#
#   reminder-<size>.png        the countdown page during the first flash of the
#                              start-up reminder, corner blocks lit, with the
#                              next countdowns under the nearest one
#   reminder-1920x1080-en.png  the same in English
#   settings-<size>-zh.png     the settings page in Chinese, opened from the tray
#                              (not at 1024x768)
#   settings-<size>-en.png     the same page in English (not at 1080x1920)
#   welcome-1920x1080.png      the first-run welcome page
#   first-run-settings-1920x1080.png
#                              the settings page its "开始" leads into, the
#                              target field focused
#   floating-bar.png           the top 80 px of the screen, centre 800 px, with
#                              the floating bar
#
#   docs/screenshots.sh [<vorlix executable> [<run dir holding lang/ and sound/>]]
#
# Defaults: build/vorlix and build/run of this repository. VORLIX_SHOTS, a
# list of the names above without size and ".png" (e.g. "first-run-settings
# floating-bar"), limits the run to those screenshots. Needs Xvfb, trayer,
# xdotool, xwininfo and ImageMagick (scripts/setup.sh installs them). Every
# process the script starts is ended on exit, and its temporary tree removed.
#
# There is no compositor under Xvfb, so the program's translucent backgrounds
# (the dark backdrop, the bar's white) show as if opaque, over black.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/x_session.sh
source "$(dirname "$0")/../tests/e2e/x_session.sh" || exit 1
# The log lists what was shot and written, not every click.
x_session_details=0

readonly BUDGET_SECONDS=700
# Screenshots larger than this are reduced to a 256-colour palette.
readonly MAX_PNG_BYTES=400000

docs_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$docs_dir")
use_program "" "${1:-$repo_dir/build/vorlix}" "${2:-$repo_dir/build/run}"
[ -f "$run_dir/lang/en.qm" ] || { echo "'$run_dir/lang' has no en.qm for the English settings page" >&2; exit 1; }

missing=$(missing_tools Xvfb trayer xdotool xwininfo import convert identify timeout)
if [ -n "$missing" ]; then
    echo "missing $missing (packages xvfb, trayer, xdotool, x11-utils, imagemagick); scripts/setup.sh installs them" >&2
    exit 1
fi

# ---------------------------------------------------------------------------
# Bookkeeping: every process started here is recorded by id and ended on exit
# (x_session.sh).

top=""

cleanup() {
    trap - EXIT INT TERM
    stop_session
    [ -n "$top" ] && [ -z "${KEEP_TMP:-}" ] && rm -rf "$top"
}
trap cleanup EXIT
trap 'echo "interrupted" >&2; exit 1' INT
trap 'echo "stopped by SIGTERM (the watchdog sends it after $BUDGET_SECONDS s)" >&2; exit 1' TERM

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$top" ] && [ -n "${work:-}" ]; then
        local f
        for f in "$work/Vorlix.log" "$top/vorlix.out" "$top/trayer.out"; do
            [ -s "$f" ] || continue
            echo "   --- last lines of ${f#"$top"/}:" >&2
            tail -n 10 "$f" | sed 's/^/   | /' >&2
        done
    fi
    exit 1
}

top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-shots.XXXXXX") || fail "mktemp -d"

# The watchdog signals this script, whose traps end everything it started.
start_watchdog "$BUDGET_SECONDS"
session_environment

# ---------------------------------------------------------------------------
# The program, once per screenshot, each time in a fresh working directory
# (new_workdir, start_program).

# write_config <is_show_BigWindow> <language> [<targetDateTime>]: the keys
# given; every other option keeps its built-in default.
write_config() {
    {
        echo "[General]"
        echo "is_show_BigWindow=$1"
        echo "language=$2"
        [ -n "${3:-}" ] && echo "targetDateTime=$3"
    } >"$work/config.ini"
}

# write_countdowns <zh-CN|en>: the file "countdowns" with three countdowns
# after the one of config.ini (the days given are those of config.ini's
# target in the reminder's shots), one without texts.
write_countdowns() {
    local later="+40 days" latest="+150 days" last="+200 days"
    if [ "$1" = en ]; then
        printf '# the term\n%s\tFinals in: \tUntil the finals\tFINALS IN \n%s\tMock exam in: \tUntil the mock exam\n%s\n' \
            "$(date -d "$later" '+%Y-%m-%d 08:00')" "$(date -d "$latest" '+%Y-%m-%d')" \
            "$(date -d "$last" '+%Y-%m-%d')" >"$work/countdowns"
    else
        printf '# 本学期\n%s\t距期末还剩：\t距期末\tFINALS IN \n%s\t距一模还剩：\t距一模\n%s\n' \
            "$(date -d "$later" '+%Y-%m-%d 08:00')" "$(date -d "$latest" '+%Y-%m-%d')" \
            "$(date -d "$last" '+%Y-%m-%d')" >"$work/countdowns"
    fi
}

# open_settings: right-click the tray icon and choose the menu's first item
# ("设置" / "Settings"); returns once the full-screen window is up.
open_settings() {
    if ! wait_until 10 find_icon; then
        # Seen once in many runs: the icon never docked. Qt docks its icon
        # again whenever a new tray takes over, so a fresh trayer is the cure.
        info "the tray icon did not dock within 10 s; trayer is started again"
        stop_pid "$trayer_pid"
        start_trayer
        wait_until 15 find_icon || fail "the tray icon did not dock in trayer"
    fi
    read_icon_geometry
    open_tray_menu 3
    # The first row is "设置" / "Settings".
    choose_menu_item 0
    wait_until 5 has_full_screen_window || fail "no full-screen window after choosing the menu's first item"
    # Out of the way of the page's controls, so none shows a hover look.
    x mousemove $((SCREEN_W / 2)) $((SCREEN_H - 1))
}

# ---------------------------------------------------------------------------
# Files.

# save_png <screenshot> <name> [<crop geometry>]: stripped of metadata, reduced
# to 256 colours only when larger than MAX_PNG_BYTES.
save_png() {
    local source=$1 target="$docs_dir/$2" crop=${3:-}
    local args=()
    [ -n "$crop" ] && args=(-crop "$crop" +repage)
    convert "$source" "${args[@]}" -strip -define png:compression-level=9 "$target" || fail "writing $target"
    local size
    size=$(stat -c %s "$target")
    if ((size > MAX_PNG_BYTES)); then
        convert "$source" "${args[@]}" -strip +dither -colors 256 -define png:compression-level=9 "$target" ||
            fail "writing $target"
        info "$2 was $size bytes, reduced to 256 colours"
    fi
    info "wrote docs/$2: $(identify -format '%wx%h' "$target"), $(stat -c %s "$target") bytes"
}

# ---------------------------------------------------------------------------
# The screenshots.

# The countdown page during the first flash of the start-up reminder. The
# flash starts 1250 ms after the event loop does and lasts 500 ms. One import
# takes a burst of screenshots of the whole screen from the moment the
# full-screen window appears; a single import process snaps far faster than
# one process per frame. The burst is accepted when its frames lie less than
# 500 ms apart (so no flash can fall between two of them) and a frame before
# any flash shows the red panel of the sweep; then the first lit run is the
# flash right after the sweep, and its first frame whose red panel has left the
# screen is kept.
# 60 frames of a 1920x1080 screen; as many more of a smaller one as fit in
# the same room (ImageMagick's cache), up to 120: a smaller screen is shot
# faster, and the burst must still reach past the first flash.
burst_frames() {
    local frames=$((60 * 1920 * 1080 / (SCREEN_W * SCREEN_H)))
    echo $((frames > 120 ? 120 : frames))
}
# shoot_reminder [en]: in Chinese, or in English.
shoot_reminder() {
    local size=${SCREEN_W}x${SCREEN_H} attempt lang=${1:-zh} code=zh-CN locale=zh_CN.UTF-8 name
    name="reminder-$size.png"
    [ "$lang" = en ] && code=en locale=en_US.UTF-8 name="reminder-$size-en.png"
    for attempt in 1 2 3; do
        step "reminder, $size, $lang, try $attempt"
        new_workdir "reminder-$size-$lang-$attempt"
        # An hour more than ten days, so the page reads 10 whatever the
        # seconds spent starting; 10 days is within both sound thresholds, so
        # the four blocks flash. The next countdowns stand under it.
        write_config true "$code" "$(date -d '+10 days +1 hour' '+%Y-%m-%d %H:%M:%S')"
        write_countdowns "$code"
        [ "$lang" = en ] && printf 'SmallWindow_text="Exam in: "\nBigWindow_text=Until the exam\n' >>"$work/config.ini"
        local burst="$top/burst-$size-$lang-$attempt"
        mkdir "$burst"
        start_program "$locale"
        wait_until 15 has_full_screen_window || fail "the reminder's full-screen window did not appear"
        # Half a second into the sweep: the panel still covers the right edge,
        # and the burst reaches further past the first flash.
        sleep 0.5
        local started
        started=$(now_ms)
        timeout 60 import -window root -snaps "$(burst_frames)" -pause 0 -depth 8 "$burst/f-%02d.miff" 2>/dev/null ||
            fail "import of the burst"
        local spacing=$((($(now_ms) - started) / $(burst_frames)))
        stop_program
        local frames=("$burst"/f-*.miff)
        local block=$((SCREEN_H / 10)) chosen="" runs=0 previous=0 i lit first_lit="" swept=0
        for i in "${!frames[@]}"; do
            # The red panel covering the right edge: the sweep before flash 1.
            [ -z "$first_lit" ] && is_red "${frames[i]}" $((SCREEN_W - 5)) $((SCREEN_H / 2)) && swept=1
            # A block is lit when it is red and the panel is gone from both
            # edges: the panel, sweeping across, covers the block's place too.
            # The left edge is looked at near the foot: a wide page (English)
            # reaches it with its red bar halfway down.
            if is_red "${frames[i]}" "$block" "$block" && ! is_red "${frames[i]}" 5 $((SCREEN_H - 5)) &&
                ! is_red "${frames[i]}" $((SCREEN_W - 5)) $((SCREEN_H / 2)); then
                lit=1
                [ -n "$first_lit" ] || first_lit=$i
            else
                lit=0
            fi
            ((lit && !previous)) && runs=$((runs + 1))
            if ((lit && runs == 1)) && [ -z "$chosen" ] &&
                ! is_red "${frames[i]}" $((SCREEN_W - 5)) $((SCREEN_H / 2)); then
                chosen=${frames[i]}
            fi
            previous=$lit
        done
        info "${#frames[@]} frames at most $spacing ms apart; sweep seen: $swept; lit runs (flashes seen): $runs; first lit frame: ${first_lit:-none}"
        if ((spacing >= 500)); then
            info "frames too far apart to be sure of the first flash; again"
            continue
        fi
        if ((!swept)) || [ -z "$chosen" ]; then
            info "the burst did not catch the sweep and then the first flash; again"
            continue
        fi
        info "kept frame $(basename "$chosen" .miff), in the first flash"
        # Where the page's content lies: the screen below the floating bar
        # with the four blocks painted black, trimmed to what is not black.
        local s=$((SCREEN_H / 10)) m=$((SCREEN_H / 20))
        local bx=$(((SCREEN_W * 100 - SCREEN_H * 15) / 100)) by=$((SCREEN_H * 85 / 100))
        local box
        box=$(convert "$chosen" -fill black \
            -draw "rectangle 0,0 $SCREEN_W,60" \
            -draw "rectangle $m,$m $((m + s)),$((m + s))" -draw "rectangle $bx,$m $((bx + s)),$((m + s))" \
            -draw "rectangle $m,$by $((m + s)),$((by + s))" -draw "rectangle $bx,$by $((bx + s)),$((by + s))" \
            -fuzz 10% -format '%@' info: 2>/dev/null)
        info "ink of the countdown page (WxH+X+Y): $box"
        save_png "$chosen" "$name"
        return 0
    done
    fail "three bursts missed the first flash"
}

# shoot_settings <zh|en>: the settings page, opened from the tray, after the
# sweep.
shoot_settings() {
    local lang=$1 size=${SCREEN_W}x${SCREEN_H} code locale
    case $lang in
        zh) code=zh-CN locale=zh_CN.UTF-8 ;;
        en) code=en locale=en_US.UTF-8 ;;
    esac
    step "settings page, $lang, $size"
    new_workdir "settings-$lang-$size"
    # No start-up reminder, so nothing plays when the tray action is chosen;
    # the countdowns list the file's too.
    write_config false "$code" "$(date -d '+10 days +1 hour' '+%Y-%m-%d %H:%M:%S')"
    write_countdowns "$code"
    start_program "$locale"
    open_settings
    # The sweep takes 1250 ms from the click; then the page holds.
    sleep 1.8
    shot="$top/settings-$lang-$size.png"
    panel_gone() {
        screenshot "$shot" && ! is_red "$shot" $((SCREEN_W - 5)) $((SCREEN_H / 2)) &&
            ! is_red "$shot" 5 $((SCREEN_H / 2))
    }
    wait_until 5 panel_gone || fail "the red panel still covers the screen"
    grep -q '配置文件读取成功！' "$work/Vorlix.log" || fail "the program did not read config.ini"
    stop_program
    save_png "$shot" "settings-$size-$lang.png"
}

# The first-run welcome page: no config.ini, a Chinese locale.
shoot_welcome() {
    local size=${SCREEN_W}x${SCREEN_H}
    step "welcome page, $size"
    new_workdir "welcome-$size"
    start_program zh_CN.UTF-8
    wait_until 15 has_full_screen_window || fail "the welcome page did not appear"
    sleep 1.8
    shot="$top/welcome-$size.png"
    panel_gone() {
        screenshot "$shot" && ! is_red "$shot" $((SCREEN_W - 5)) $((SCREEN_H / 2))
    }
    wait_until 5 panel_gone || fail "the red panel still covers the screen"
    stop_program
    save_png "$shot" "welcome-$size.png"
}

# The first steps: the welcome page's "开始" leads into the settings page, with
# the keyboard in the target field.
shoot_first_run_settings() {
    local size=${SCREEN_W}x${SCREEN_H}
    step "first run's settings page, $size"
    new_workdir "first-run-settings-$size"
    start_program zh_CN.UTF-8
    wait_until 15 has_full_screen_window || fail "the welcome page did not appear"
    sleep 1.8
    # "开始" at 0.45 W, 0.6 H, 0.1 W by 0.1 H: its centre.
    x mousemove $((SCREEN_W / 2)) $((SCREEN_H * 65 / 100)) click 1 || fail "xdotool click on the start button"
    read_again() { grep -q '配置文件读取成功！' "$work/Vorlix.log"; }
    wait_until 5 read_again || fail "the welcome page did not go"
    x mousemove $((SCREEN_W / 2)) $((SCREEN_H - 1))
    sleep 1.8
    shot="$top/first-run-settings-$size.png"
    panel_gone() {
        screenshot "$shot" && ! is_red "$shot" $((SCREEN_W - 5)) $((SCREEN_H / 2)) &&
            ! is_red "$shot" 5 $((SCREEN_H / 2))
    }
    wait_until 5 panel_gone || fail "the red panel still covers the screen"
    stop_program
    save_png "$shot" "first-run-settings-$size.png"
}

# The floating bar alone: the top 80 px of the screen, centre 800 px.
shoot_floating_bar() {
    step "floating bar, ${SCREEN_W}x${SCREEN_H}"
    new_workdir "bar"
    # A target ahead, as in the reminder; the built-in one may lie in the past.
    write_config false zh-CN "$(date -d '+10 days +1 hour' '+%Y-%m-%d %H:%M:%S')"
    start_program zh_CN.UTF-8
    wait_until 10 has_floating_bar || fail "the floating bar did not appear"
    sleep 2
    local shot="$top/bar.png"
    screenshot "$shot" || fail "screenshot"
    stop_program
    save_png "$shot" "floating-bar.png" "800x80+$(((SCREEN_W - 800) / 2))+0"
}

wanted() { [ -z "${VORLIX_SHOTS:-}" ] || [[ " $VORLIX_SHOTS " == *" $1 "* ]]; }

for size in 1920x1080 1366x768 1080x1920 1024x768; do
    step "screen $size"
    start_display "${size%x*}" "${size#*x}"
    wanted reminder && shoot_reminder
    [ "$size" = 1920x1080 ] && wanted reminder-en && shoot_reminder en
    [ "$size" != 1024x768 ] && wanted settings-zh && shoot_settings zh
    [ "$size" != 1080x1920 ] && wanted settings-en && shoot_settings en
    if [ "$size" = 1920x1080 ]; then
        wanted welcome && shoot_welcome
        wanted first-run-settings && shoot_first_run_settings
        wanted floating-bar && shoot_floating_bar
    fi
    stop_display
done

echo
echo "done:"
for f in reminder-1920x1080 reminder-1920x1080-en reminder-1366x768 reminder-1080x1920 reminder-1024x768 settings-1920x1080-zh \
    settings-1920x1080-en settings-1366x768-zh settings-1366x768-en settings-1080x1920-zh settings-1024x768-en \
    welcome-1920x1080 first-run-settings-1920x1080 floating-bar; do
    echo "   docs/$f.png"
done
