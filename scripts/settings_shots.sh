#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a screenshot of the settings page of the real program, opened from
# its tray icon under Xvfb with openbox and trayer, at one screen size and in
# one language:
#
#   scripts/settings_shots.sh <W>x<H> <zh|en|ja|zh-TW> [<png>] [<display number>]
#
# Writes docs/settings-<W>x<H>-<lang>.png unless a file is named. With
# QT_SCALE_FACTOR set (1.5: a 150 % desktop), the program runs at that scale.
# The page
# shows a time list with a note in it, so the reminder times have something to
# list, and the full-screen reminder switched on (its start-up reminder is
# waited out first). The program and its run directory are build/vorlix and build/run, or
# VORLIX_PROGRAM and VORLIX_RUN_DIR. The X server runs on the display number
# given (default 61), so that parallel sessions keep apart. Every process
# started here is ended on exit, and the temporary tree removed.

# Most functions here run only through traps or wait_until.
# shellcheck disable=SC2317
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/x_session.sh
source "$(dirname "$0")/../tests/e2e/x_session.sh" || exit 1
x_session_details=0

usage() {
    echo "usage: $0 <W>x<H> <zh|en|ja|zh-TW> [<png>] [<display number>]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
size=$1 lang=$2
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || usage
case $lang in
    zh) code=zh-CN locale=zh_CN.UTF-8 ;;
    en) code=en locale=en_US.UTF-8 ;;
    ja) code=ja locale=ja_JP.UTF-8 ;;
    zh-TW) code=zh-TW locale=zh_TW.UTF-8 ;;
    *) usage ;;
esac
repo_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${3:-$repo_dir/docs/settings-$size-$lang.png}
display_number=${4:-61}
use_program "" "${VORLIX_PROGRAM:-$repo_dir/build/vorlix}" "${VORLIX_RUN_DIR:-$repo_dir/build/run}"
[ "$code" = zh-CN ] || [ -f "$run_dir/lang/$code.qm" ] || { echo "'$run_dir/lang' has no $code.qm" >&2; exit 1; }

missing=$(missing_tools Xvfb trayer openbox xdotool xwininfo xprop import convert timeout)
if [ -n "$missing" ]; then
    echo "missing $missing; scripts/setup.sh installs them" >&2
    exit 1
fi

top=""
cleanup() {
    trap - EXIT INT TERM
    stop_session
    [ -n "$top" ] && [ -z "${KEEP_TMP:-}" ] && rm -rf "$top"
}
trap cleanup EXIT
trap 'echo "interrupted" >&2; exit 1' INT
trap 'echo "stopped by SIGTERM (the watchdog)" >&2; exit 1' TERM

fail() {
    echo "FAIL: $*" >&2
    [ -n "${work:-}" ] && [ -s "$work/Vorlix.log" ] && tail -n 10 "$work/Vorlix.log" | sed 's/^/   | /' >&2
    exit 1
}

top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-settings-shot.XXXXXX") || fail "mktemp -d"
start_watchdog 120
scale=${QT_SCALE_FACTOR:-}
session_environment
[ -z "$scale" ] || export QT_SCALE_FACTOR="$scale"

# The X server on a fixed display number; Xvfb says when it is ready by
# writing to the file descriptor -displayfd names.
SCREEN_W=${size%x*} SCREEN_H=${size#*x}
Xvfb ":$display_number" -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset \
    3>"$top/display" >"$top/xvfb.out" 2>&1 &
xvfb_pid=$!
ready() { [ -s "$top/display" ]; }
wait_until 10 ready || fail "Xvfb did not start on :$display_number (in use?)"
export DISPLAY=":$display_number"
start_window_manager
start_trayer

new_workdir "work"
# Countdowns of a school year, all ahead: the first in config.ini, three more
# in the file "countdowns" (one without texts, which name its date).
day() { date -d "+$1 days" '+%Y-%m-%d'; }
{
    echo "[General]"
    echo "is_show_BigWindow=true"
    echo "language=$code"
    echo "targetDateTime=$(day 150) 09:00:00"
} >"$work/config.ini"
printf '07:30:00\n# lunch break\n12:00:00\n14:20:00\n18:06:00\n' >"$work/timelist"
printf '# the term\n%s 08:00\t距期末还剩：\t距期末\tFINALS IN \n%s\t距一模还剩：\t距一模\n%s\n' \
    "$(day 12)" "$(day 40)" "$(day 200)" >"$work/countdowns"
start_program "$locale"

# The reminder is on, so that its controls show enabled: the start-up reminder
# plays first and is waited out.
wait_until 15 has_full_screen_window || fail "the start-up reminder did not appear"
wait_until 20 no_full_screen || fail "the start-up reminder did not end"
wait_until 15 find_icon || fail "the tray icon did not dock in trayer"
read_icon_geometry
log_mark
open_tray_menu 3
choose_menu_item 0
wait_for_page 30 "settings page" "choosing the menu's first item"
x mousemove $((SCREEN_W / 2)) $((SCREEN_H - 1))
shot="$top/shot.png"
panel_gone() {
    screenshot "$shot" && ! is_red "$shot" $((SCREEN_W - 5)) $((SCREEN_H / 2)) && ! is_red "$shot" 5 $((SCREEN_H / 2))
}
wait_until 5 panel_gone || fail "the red panel still covers the screen"
convert "$shot" -strip -define png:compression-level=9 "$out" || fail "writing $out"
echo "wrote $out"
