# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The X session the end-to-end tests (tests/e2e/*.sh) and the screenshot
# script (docs/screenshots.sh) drive the real program in: Xvfb
# with a real freedesktop system tray (trayer, XEmbed), the program's windows
# as xdotool and xwininfo see them, the tray menu, and screenshots.
#
# Sourced, never run. The sourcing script sets `set -uo pipefail`, defines
#   fail <message>   report and exit (or takes the one below, which shows
#                    the script's fail_dump)
# and sets, before the functions that need them run:
#   top              its temporary tree (Xvfb's display file, logs, shots)
#   run_dir          the directory holding lang/ and sound/
#   program          the built vorlix
#   SCREEN_W SCREEN_H  the screen size (start_display sets them)
# Every process started here is recorded by id (xvfb_pid, trayer_pid, wm_pid,
# desktop_panel_pid, dbus_pid, holder_pid, vorlix_pid, watchdog_pid), and a
# script names its own ones with also_stop, so that stop_session ends exactly
# those.
#
# No step waits a fixed time for the program: it waits (wait_until, with a
# generous limit) for the state it needs: a line of the program's log
# (wait_for_log, wait_for_page), a window mapped or gone, the keyboard's
# place, a file's contents. What must not happen, which nothing announces,
# is watched for a while (stays).

# Most functions here run only through traps or wait_until; the variables set
# here are read by the sourcing script, which sets those named above.
# shellcheck disable=SC2317,SC2034,SC2154

xvfb_pid="" trayer_pid="" wm_pid="" desktop_panel_pid="" dbus_pid="" holder_pid="" vorlix_pid="" watchdog_pid=""
# The desktop start_desktop started: openbox (with trayer), icewm, fluxbox or xfce.
desktop=""
vorlix_exited=0
panel="" icon="" work="" holder=""
# 1: every click and every window found is narrated (the test's log is read
# after a failure); 0: only what a run produced is listed.
x_session_details=1

step() { printf '\n== %s\n' "$*"; }
info() { printf '   %s\n' "$*"; }

# use_program <message prefix> <vorlix executable> <run dir>: sets program and
# run_dir to absolute paths, or says what is wrong on stderr and exits 1. It
# runs before any session exists, so there is nothing for fail to clean up.
use_program() {
    local prefix=$1 sub
    program=$(realpath -e "$2" 2>/dev/null) || { echo "${prefix}no program at '$2'" >&2; exit 1; }
    run_dir=$(realpath -e "$3" 2>/dev/null) || { echo "${prefix}no run directory at '$3'" >&2; exit 1; }
    [ -x "$program" ] || { echo "${prefix}'$program' is not executable" >&2; exit 1; }
    for sub in lang sound; do
        [ -d "$run_dir/$sub" ] || { echo "${prefix}'$run_dir' has no '$sub' directory" >&2; exit 1; }
    done
}

# missing_tools <tool...>: prints the ones not on PATH, space-separated.
missing_tools() {
    local tool absent=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || absent+=("$tool")
    done
    echo "${absent[*]}"
}

# ---------------------------------------------------------------------------
# The frame every end-to-end test script shares: its two arguments, the skip
# when a tool is missing, the traps, fail, and the log count. A script calls
# e2e_arguments, skip_without_tools and e2e_traps in that order near its top,
# and defines fail_dump (what to show on a failure); it may define its own
# fail, cleanup or log_count instead, before or after sourcing this file.

# e2e_arguments "$@": the built vorlix and the run directory holding lang/
# and sound/; sets program and run_dir, or prints the usage and exits 2 (or 1
# for a path that is wrong, see use_program).
e2e_arguments() {
    if (($# != 2)); then
        echo "usage: $0 <vorlix executable> <run dir with lang/ and sound/>" >&2
        exit 2
    fi
    use_program "FAIL: " "$1" "$2"
}

# skip_without_tools <packages> <tool...>: the tools are the point of the
# test; without any of them it cannot run here, which is a skip (exit 77),
# not a failure. <packages> names the packages that bring them.
skip_without_tools() {
    local packages=$1 missing
    shift
    missing=$(missing_tools "$@")
    [ -z "$missing" ] && return 0
    echo "SKIP: missing $missing (packages $packages); scripts/setup.sh installs them"
    exit 77
}

# The EXIT trap's cleanup: every process started here ends, and the temporary
# tree goes with it.
if ! declare -F cleanup >/dev/null; then
    cleanup() {
        trap - EXIT INT TERM
        stop_session
        [ -n "${top:-}" ] && rm -rf "$top"
    }
fi

# e2e_traps <budget seconds>: cleanup on exit; an interrupt fails; the
# watchdog's TERM fails with fail_dump's screenshot and tails.
e2e_traps() {
    e2e_budget_seconds=$1
    trap cleanup EXIT
    trap 'echo "FAIL: interrupted"; exit 1' INT
    trap 'echo "FAIL: watchdog: the test took longer than $e2e_budget_seconds s"; fail_dump; exit 1' TERM
}

# fail <message>: reports, shows what fail_dump shows, and exits 1.
if ! declare -F fail >/dev/null; then
    fail() {
        echo "FAIL: $*"
        declare -F fail_dump >/dev/null && fail_dump
        exit 1
    }
fi

# log_count <text>: how many lines of the program's log hold the text.
if ! declare -F log_count >/dev/null; then
    log_count() {
        local n
        n=$(grep -c -F -- "$1" "$work/Vorlix.log" 2>/dev/null)
        echo "${n:-0}"
    }
fi

# also_stop <variable name>: the process whose id the variable holds (one
# the script started itself) ends with the session, after the display. Set
# the variable empty once the script has ended the process itself.
also_stop_names=()
also_stop() { also_stop_names+=("$1"); }

hex() { printf '0x%x' "${1:-0}"; }

# ---------------------------------------------------------------------------
# Processes.

stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# A program already reaped (vorlix_exited) is not signalled: its id may belong
# to another process by now.
stop_program() {
    ((vorlix_exited)) || stop_pid "$vorlix_pid"
    vorlix_pid=""
}

stop_display() {
    stop_program
    stop_pid "$holder_pid"
    holder_pid="" holder=""
    stop_pid "$desktop_panel_pid"
    desktop_panel_pid=""
    stop_pid "$wm_pid"
    wm_pid=""
    stop_pid "$trayer_pid"
    trayer_pid=""
    stop_dbus
    stop_pid "$xvfb_pid"
    xvfb_pid=""
    panel=""
}

# For the EXIT trap: ends everything started here, the watchdog first so that
# it cannot interrupt the rest.
stop_session() {
    local name
    stop_pid "$watchdog_pid"
    watchdog_pid=""
    stop_display
    for name in "${also_stop_names[@]}"; do
        stop_pid "${!name}"
        printf -v "$name" '%s' ""
    done
}

# start_watchdog <seconds>: after that long the watchdog signals this script,
# whose TERM trap reports it and whose EXIT trap ends every process it started,
# long before an outer timeout (CTest's) would kill the script without cleanup.
start_watchdog() {
    (
        trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
        sleep "$1" &
        sleeper=$!
        wait "$sleeper" && kill -TERM $$ 2>/dev/null
    ) &
    watchdog_pid=$!
}

# ---------------------------------------------------------------------------
# The X server and the tray.

# The environment the program and the tools see.
session_environment() {
    # Qt prefers a StatusNotifier tray over D-Bus when a session bus offers one;
    # without a bus it embeds the icon the XEmbed way, into trayer.
    unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS LANGUAGE
    export QT_QPA_PLATFORM=xcb
    export QT_AUTO_SCREEN_SCALE_FACTOR=0
    export XDG_RUNTIME_DIR="$top/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR" || fail "mkdir $XDG_RUNTIME_DIR"
}

# Milliseconds of the wall clock, and the moment <seconds> (whole or with a
# fraction) from now: the limits below are kept to the millisecond.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
deadline_ms() {
    local whole=${1%.*} fraction=0
    [[ $1 == *.* ]] && fraction=${1#*.}000 && fraction=${fraction:0:3}
    echo $(($(now_ms) + whole * 1000 + 10#$fraction))
}

# while_starting <seconds> <pid> <name> <command...>: polls every 0.1 s until
# the command succeeds, at most that long; fails as soon as the process it
# waits on (a server, the window manager, a tool) has ended.
while_starting() {
    local pid=$2 name=$3 end
    end=$(deadline_ms "$1")
    shift 3
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || fail "$name ended at start-up"
        (($(now_ms) < end)) || return 1
        sleep 0.1
    done
}

# start_xvfb: an X server of SCREEN_W x SCREEN_H; exports DISPLAY.
start_xvfb() {
    rm -f "$top/display"
    # -displayfd picks a free display number itself, so parallel sessions on
    # the same machine never collide; it writes the number once the server
    # accepts connections.
    Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset \
        3>"$top/display" >"$top/xvfb.out" 2>&1 &
    xvfb_pid=$!
    display_number=""
    while_starting 30 "$xvfb_pid" Xvfb display_reported || fail "Xvfb did not report a display within 30 s"
    export DISPLAY=":$display_number"
    info "Xvfb (pid $xvfb_pid) on $DISPLAY, ${SCREEN_W}x${SCREEN_H}x24"
}

display_reported() {
    display_number=$(head -n 1 "$top/display" 2>/dev/null | tr -dc '0-9')
    [ -n "$display_number" ]
}

# start_trayer: the system tray, docked at the top right; sets panel.
start_trayer() {
    trayer --edge top --align right --widthtype request --height 32 --transparent false \
        --SetDockType true --SetPartialStrut true >"$top/trayer.out" 2>&1 &
    trayer_pid=$!
    # trayer's panel is the window of class "panel"; our X server runs nothing
    # else.
    panel=""
    while_starting 30 "$trayer_pid" trayer find_panel ||
        fail "trayer's panel did not appear within 30 s; trayer's windows: $(timeout 10 xwininfo -root -tree 2>/dev/null |
            grep -i -e trayer -e panel | tr -s ' ' | tr '\n' '|'); trayer said: $(tail -n 3 "$top/trayer.out" | tr '\n' '|')"
    local where=""
    if ((x_session_details)); then
        where=" $(x getwindowgeometry "$panel" | sed -n 's/ *Position: \([0-9,]*\).*/at \1/p') $(x getwindowgeometry "$panel" | sed -n 's/ *Geometry: /size /p')"
    fi
    info "trayer (pid $trayer_pid), panel window $(printf '0x%x' "$panel")$where"
}

find_panel() {
    panel=$(x search --onlyvisible --classname '^panel$' 2>/dev/null | head -n 1)
    [ -n "$panel" ]
}

# start_window_manager [<rc.xml>]: openbox, so that focus and activation
# follow a desktop's rules, with its own configuration or the one given;
# returns once it has taken over the screen.
start_window_manager() {
    openbox --sm-disable ${1:+--config-file "$1"} >"$top/openbox.out" 2>&1 &
    wm_pid=$!
    wait_for_window_manager openbox
    info "openbox (pid $wm_pid) manages the screen${1:+ with $1}"
}

# wait_for_window_manager <name>: until the window manager wm_pid announces
# itself on the root window (_NET_SUPPORTING_WM_CHECK), at most 30 s.
wait_for_window_manager() {
    while_starting 30 "$wm_pid" "$1" window_manager_announced || fail "$1 did not take over the screen within 30 s"
}
window_manager_announced() { timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# ---------------------------------------------------------------------------
# Other desktops: each window manager with its own task list and tray, as a
# new user meets them. Their settings live under top/desktop, which is also
# their HOME, so that none of them reads or writes the user's.

# desktop_tools <desktop>: the tools a desktop needs; desktop_packages: the
# packages that bring them.
desktop_tools() {
    case $1 in
    openbox) echo "openbox trayer" ;;
    icewm) echo "icewm" ;;
    fluxbox) echo "fluxbox" ;;
    xfce) echo "xfwm4 xfce4-panel dbus-daemon" ;;
    esac
}
desktop_packages() {
    case $1 in
    openbox) echo "openbox, trayer" ;;
    icewm) echo "icewm" ;;
    fluxbox) echo "fluxbox" ;;
    xfce) echo "xfwm4, xfce4-panel, dbus-x11" ;;
    esac
}

# start_desktop <desktop>: the window manager of that desktop with its own
# panel and tray; returns once the window manager has taken over the screen
# and the panel has taken its room; sets desktop.
#   openbox  openbox and trayer (an XEmbed tray), as start_window_manager and
#            start_trayer give them (sets panel)
#   icewm    icewm with its own task bar and XEmbed tray, at the bottom
#   fluxbox  fluxbox with its toolbar at the bottom: icon bar and XEmbed tray
#   xfce     a D-Bus session bus of the test's own, xfwm4 with its compositor
#            and xfce4-panel at the top (27 px): a task list and a tray that
#            takes icons by StatusNotifier over the bus
start_desktop() {
    desktop=$1
    local home="$top/desktop"
    mkdir -p "$home" || fail "mkdir $home"
    case $desktop in
    openbox)
        start_window_manager
        start_trayer
        return 0
        ;;
    icewm)
        mkdir -p "$home/icewm" || fail "mkdir $home/icewm"
        HOME="$home" ICEWM_PRIVCFG="$home/icewm" icewm >"$top/icewm.out" 2>&1 &
        wm_pid=$!
        wait_for_window_manager icewm
        ;;
    fluxbox)
        write_fluxbox_init "$home/.fluxbox"
        HOME="$home" fluxbox -rc "$home/.fluxbox/init" >"$top/fluxbox.out" 2>&1 &
        wm_pid=$!
        wait_for_window_manager fluxbox
        ;;
    xfce)
        start_dbus "$home"
        write_xfce_panel_channel "$home/config/xfce4/xfconf/xfce-perchannel-xml"
        HOME="$home" XDG_CONFIG_HOME="$home/config" xfwm4 --compositor=on >"$top/xfwm4.out" 2>&1 &
        wm_pid=$!
        wait_for_window_manager xfwm4
        HOME="$home" XDG_CONFIG_HOME="$home/config" xfce4-panel >"$top/xfce4-panel.out" 2>&1 &
        desktop_panel_pid=$!
        ;;
    *)
        fail "no desktop named '$desktop'"
        ;;
    esac
    wait_until_quiet 30 desktop_work_area || fail "$desktop's panel took no room on the screen within 30 s"
    info "$desktop (pid $wm_pid) manages the screen; its panel leaves $(desktop_work_area) of it"
}

# write_fluxbox_init <dir>: no wallpaper (fbsetbg would complain in a window
# of its own), the toolbar at the bottom with the icon bar and the tray.
write_fluxbox_init() {
    mkdir -p "$1" || fail "mkdir $1"
    echo "background: none" >"$1/overlay" || fail "writing fluxbox's overlay"
    printf '%s\n' "session.styleOverlay: $1/overlay" \
        "session.screen0.toolbar.visible: true" \
        "session.screen0.toolbar.placement: BottomCenter" \
        "session.screen0.toolbar.widthPercent: 100" \
        "session.screen0.toolbar.tools: iconbar, systemtray, clock" >"$1/init" || fail "writing fluxbox's init"
}

# write_xfce_panel_channel <dir>: one panel at the top, 27 px high, with a
# task list and the tray, as xfconfd reads it.
write_xfce_panel_channel() {
    mkdir -p "$1" || fail "mkdir $1"
    cat >"$1/xfce4-panel.xml" <<'PANEL' || fail "writing the panel's configuration"
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="27"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-3" type="string" value="systray"/>
  </property>
</channel>
PANEL
}

# desktop_work_area: "X Y W H" of the screen the panels leave free
# (_NET_WORKAREA), once it is smaller than the screen.
desktop_work_area() {
    local area
    area=$(timeout 10 xprop -root _NET_WORKAREA 2>/dev/null |
        sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
    [ -n "$area" ] && [ "$area" != "0 0 $SCREEN_W $SCREEN_H" ] && echo "$area"
}

# start_dbus <home>: a session bus of the test's own, exported as
# DBUS_SESSION_BUS_ADDRESS; what it starts on demand (xfconfd) gets that home.
start_dbus() {
    local out
    out=$(HOME="$1" XDG_CONFIG_HOME="$1/config" dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        fail "dbus-daemon did not start"
    export DBUS_SESSION_BUS_ADDRESS=${out%%$'\n'*}
    dbus_pid=${out##*$'\n'}
    info "D-Bus session bus (pid $dbus_pid) at $DBUS_SESSION_BUS_ADDRESS"
}

# stop_dbus: the bus, and the programs it started on demand for it (xfconfd),
# found by the bus address in their environment.
stop_dbus() {
    [ -n "$dbus_pid" ] || return 0
    local pid started=""
    for pid in $(pgrep -x xfconfd 2>/dev/null); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"; then
            started="$started $pid"
        fi
    done
    stop_pid "$dbus_pid"
    dbus_pid=""
    for pid in $started; do
        stop_pid "$pid"
    done
    unset DBUS_SESSION_BUS_ADDRESS
}

# raise_window <id>: brings a window to the top of its layer. A window manager
# takes restacking from a pager's activation request, not from a plain raise.
raise_window() {
    if [ -n "$wm_pid" ]; then
        x windowactivate "$1" 2>/dev/null
        x windowraise "$1"
    else
        x windowraise "$1"
    fi
}

# The window that has the keyboard focus.
focused_window() { x getwindowfocus 2>/dev/null; }

# start_focus_holder: another X client, xev's window, given the keyboard focus
# as a user would give it to the window they type into; sets holder. Its key
# presses are listed in top/holder.out.
start_focus_holder() {
    xev -name vorlix-focus-holder -geometry 400x200+200+400 -event keyboard >"$top/holder.out" 2>&1 &
    holder_pid=$!
    holder=""
    while_starting 30 "$holder_pid" xev focus_on_holder ||
        fail "xev's window did not get the keyboard focus within 30 s (it is on $(hex "$(focused_window)"))"
    info "focus holder: xev (pid $holder_pid), window $(printf '0x%x' "$holder")"
}

# focus_on_holder: xev's window, once mapped, is given the keyboard focus;
# sets holder once it has it.
focus_on_holder() {
    local w
    w=$(x search --onlyvisible --name '^vorlix-focus-holder$' 2>/dev/null | head -n 1)
    [ -n "$w" ] || return 1
    x windowactivate --sync "$w" >/dev/null 2>&1
    [ "$(focused_window)" = "$w" ] && holder=$w
}

# wait_until_quiet <seconds> <command...>: polls every 0.1 s, with no
# program to watch yet.
wait_until_quiet() {
    local end
    end=$(deadline_ms "$1")
    shift
    while ! "$@" >/dev/null; do
        (($(now_ms) < end)) || return 1
        sleep 0.1
    done
}

# Key presses the focus holder has received.
holder_key_presses() { grep -c '^KeyPress event' "$top/holder.out" 2>/dev/null; }

# start_display <width> <height>: Xvfb and trayer at that screen size.
start_display() {
    SCREEN_W=$1 SCREEN_H=$2
    start_xvfb
    start_trayer
}

# ---------------------------------------------------------------------------
# The program.

# new_workdir <name>: a working directory under top holding lang/ and sound/;
# sets work. Translations and sounds are looked up relative to the working
# directory; the rest of it starts empty, so without a config.ini the program
# takes its first-run way.
new_workdir() {
    work="$top/$1"
    mkdir "$work" || fail "mkdir $work"
    cp -R "$run_dir/lang" "$run_dir/sound" "$work/" || fail "copying lang/ and sound/"
}

# start_program <locale>: the program in work, its output in top/vorlix.out;
# sets vorlix_pid. The locale goes to the program only (Qt takes the language
# and the matching CJK glyph variants from these variables even where the
# glibc locale is not installed); the tools keep the caller's locale.
start_program() {
    (cd "$work" && exec env LC_ALL="$1" LANG="$1" "$program") >"$top/vorlix.out" 2>&1 &
    vorlix_pid=$!
    vorlix_exited=0
}

# vorlix_alive: fails once the program has ended without being asked to; a
# program not started (or stopped on purpose) counts as alive.
vorlix_alive() {
    [ -n "$vorlix_pid" ] || return 0
    kill -0 "$vorlix_pid" 2>/dev/null && return 0
    local rc
    wait "$vorlix_pid"
    rc=$?
    vorlix_exited=1
    fail "the program ended on its own, exit code $rc"
}

# wait_until <seconds> <command...>: polls every 0.1 s while the program runs.
wait_until() {
    local end
    end=$(deadline_ms "$1")
    shift
    while ! "$@"; do
        (($(now_ms) < end)) || return 1
        vorlix_alive
        sleep 0.1
    done
    return 0
}

# stays <seconds> <command...>: the command holds every 0.1 s for that long;
# fails at once where it does not. For what must not happen, which no state
# of the program announces: a slow machine only makes the watch longer.
stays() {
    local end
    end=$(deadline_ms "$1")
    shift
    while (($(now_ms) < end)); do
        "$@" || return 1
        vorlix_alive
        sleep 0.1
    done
    "$@"
}

# wait_for_exit <seconds> <after what>: the program ends within that time,
# with exit code 0 (the exit code is not read where the program is no child
# of this script, vorlix_child=0); sets exit_ms, how long it took.
vorlix_child=1
wait_for_exit() {
    local limit=$1 what=$2 started end rc
    started=$(now_ms)
    end=$(deadline_ms "$limit")
    while kill -0 "$vorlix_pid" 2>/dev/null; do
        (($(now_ms) < end)) || fail "the program was still running $limit s after $what"
        sleep 0.05
    done
    exit_ms=$(($(now_ms) - started))
    vorlix_exited=1
    if ((vorlix_child)); then
        wait "$vorlix_pid"
        rc=$?
        ((rc == 0)) || fail "exit code $rc after $what, expected 0"
        info "the program exited with code 0, $exit_ms ms after $what"
    else
        info "the program exited, $exit_ms ms after $what"
    fi
}

# ---------------------------------------------------------------------------
# The program's log, "Vorlix.log" in work. A step that starts something the
# program logs marks the log first (log_mark) and then waits for the line
# among those written since (wait_for_log); a line from before the step can
# never answer for it.

log_mark_lines=0
log_length() {
    local n
    n=$(wc -l 2>/dev/null <"$work/Vorlix.log")
    echo "${n:-0}"
}
log_mark() { log_mark_lines=$(log_length); }
# The lines written since log_mark, without the date, CR LF taken as LF.
log_since_mark() { tail -n +"$((log_mark_lines + 1))" "$work/Vorlix.log" 2>/dev/null | tr -d '\r' | cut -d' ' -f3-; }
logged_since_mark() { log_since_mark | grep -q -F -- "$1"; }

# wait_for_log <seconds> <text> <after what>: a line written since log_mark
# holds the text; else fails, with the lines that came instead.
wait_for_log() {
    wait_until "$1" logged_since_mark "$2" ||
        fail "no \"$2\" in the log within $1 s of $3; since then it has: $(log_since_mark | tail -n 4 | tr '\n' '|')"
}

# The program logs "全屏窗口已显示：<page>" once a page of the full-screen
# window (welcome page, settings page, countdown page) is wholly on screen,
# the red panel gone from it, and takes its input: the welcome page its
# start button, the settings page its controls, the countdown page a click.
# Before that the panel covers the page and takes the clicks, and the
# window manager's close is refused while it sweeps in.
page_line() { echo "全屏窗口已显示：$1"; }
# wait_for_page <seconds> <page> <after what>: that page is up, since log_mark.
wait_for_page() { wait_for_log "$1" "$(page_line "$2")" "$3"; }

# list_time_ahead <seconds> [<line end>]: the time list holds one time that
# many seconds ahead (each line ended by LF, or by the line end given before
# it: $'\r' for CR LF), and the running program has read it again before
# that second came; where it came first, a later time is written, a few times
# over. Sets listed (HH:MM:SS) and listed_ms, the start of that second.
list_time_ahead() {
    local lead=$1 eol=${2:-} attempt second
    for attempt in 1 2 3; do
        second=$(($(now_ms) / 1000 + lead))
        listed=$(date -d "@$second" +%H:%M:%S)
        listed_ms=$((second * 1000))
        log_mark
        { printf '%s%s\n' "$listed" "$eol" >"$work/timelist.new" && mv "$work/timelist.new" "$work/timelist"; } ||
            fail "writing the time list"
        wait_for_log 30 "时间列表文件已更改，已重新读取！" "writing the time list"
        (($(now_ms) < listed_ms)) && return 0
        info "the program read the time list only after $listed had come: a later time"
    done
    fail "the program read the time list only after the time it lists had come, $attempt times"
}

# A reminder asked for at some moment ends by itself no sooner than 5.25 s
# later: the panel's sweep (250 + 1000 ms), the page's stand (3 s, or four
# flashes of 1 s each), the fade (1 s). Gone before that, something else
# ended it.
readonly REMINDER_OWN_END_MS=5250
# end_reminder <asked at, ms> <what> <command...>: the command (a click, the
# window manager's close) ends the countdown page, once it is up (the caller
# waited for its page line), before the reminder would end by itself. The
# line comes as the page's first second ends, which may be a frame before
# the page takes a click: a first try not taken within 1 s is made once more.
# While it waits, the function named by during_end (if set) runs at each look.
during_end=""
reminder_gone() {
    [ -z "$during_end" ] || "$during_end"
    no_full_screen
}
end_reminder() {
    local own_end=$(($1 + REMINDER_OWN_END_MS)) what=$2 gone_ms
    shift 2
    "$@" || fail "$what failed"
    if ! wait_until 1 reminder_gone && (($(now_ms) < own_end - 1500)); then
        info "$what did not end the reminder within 1 s: once more"
        "$@" || fail "$what failed"
    fi
    wait_until 10 reminder_gone || fail "$what did not end the reminder; $(seen_windows)"
    gone_ms=$(now_ms)
    ((gone_ms < own_end)) ||
        fail "the reminder went only $((gone_ms - own_end + REMINDER_OWN_END_MS)) ms after it was asked for, by itself: $what did not end it"
    info "$what ended the reminder, $((own_end - gone_ms)) ms before it would have ended by itself"
}

x() { timeout 10 xdotool "$@"; }

# ---------------------------------------------------------------------------
# The program's windows. Qt puts _NET_WM_PID on every native window it creates
# (floating bar, full-screen window, tray icon, menus), so "search --pid" finds
# exactly the program's windows.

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
has_full_screen_window() { full_screen_window >/dev/null; }
no_full_screen() { ! has_full_screen_window; }
# big: the full-screen window found by find_big.
big=""
find_big() { big=$(full_screen_window); [ -n "$big" ]; }
page_has_focus() { find_big && [ "$(focused_window)" = "$big" ]; }
# The window manager's active window (_NET_ACTIVE_WINDOW): the one its own
# keys (Alt+F4) act on. It follows the keyboard focus once the window
# manager has taken note of the focus's move, which may come a little later.
active_window() { timeout 10 xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
page_is_active() { page_has_focus && [ "$(active_window)" = "$(hex "$big")" ]; }
holder_has_focus() { [ -n "$holder" ] && [ "$(focused_window)" = "$holder" ]; }

# seen_windows: what the screen shows of the program, for a failure message.
seen_windows() {
    local w seen="the program's windows:"
    for w in $(visible_windows); do
        seen+=" $(hex "$w") [$(geometry "$w")]"
    done
    echo "$seen; the keyboard is on $(hex "$(focused_window)")"
}

# "id x width" of the floating bar: the program's visible window at the top
# edge (bar_top, 0 unless a window manager keeps windows below its top panel)
# with the default bar height of 50 px (the full-screen window, the menu and
# the docked icon have other heights).
bar_top=0
floating_bar() {
    local w gx gy gw gh
    for w in $(visible_windows); do
        read -r gx gy gw gh <<<"$(geometry "$w")"
        if [ "${gy:-}" = "$bar_top" ] && [ "${gh:-}" = 50 ]; then
            echo "$w $gx $gw"
            return 0
        fi
    done
    return 1
}
has_floating_bar() { floating_bar >/dev/null; }

# ---------------------------------------------------------------------------
# The tray icon and its menu.

# find_icon: sets icon. XEmbed docking reparents the icon's own X window (one
# of the program's windows) into a socket window of trayer's panel. So the
# icon is docked exactly when a window of the program is a descendant of the
# panel in the window tree.
find_icon() {
    local ids
    ids=$(timeout 10 xwininfo -id "$panel" -tree 2>/dev/null | grep -o '^ *0x[0-9a-f]*' | tr -d ' ' |
        while read -r id; do echo $((id)); done | sort -n)
    # comm needs text order: window ids of 7 and 8 digits sort otherwise
    # numerically (a client started before the program moves its ids up).
    icon=$(comm -12 <(echo "$ids" | sort) <(all_windows | sort) | head -n 1)
    [ -n "$icon" ]
}

# read_icon_geometry: sets icon_x, icon_y, icon_w, icon_h, icon_state and the
# centre icon_cx, icon_cy. The icon's absolute geometry is where a user would
# click.
read_icon_geometry() {
    local info_text
    info_text=$(timeout 10 xwininfo -id "$icon")
    icon_x=$(sed -n 's/ *Absolute upper-left X: *//p' <<<"$info_text")
    icon_y=$(sed -n 's/ *Absolute upper-left Y: *//p' <<<"$info_text")
    icon_w=$(sed -n 's/ *Width: *//p' <<<"$info_text")
    icon_h=$(sed -n 's/ *Height: *//p' <<<"$info_text")
    icon_state=$(sed -n 's/ *Map State: *//p' <<<"$info_text")
    icon_cx=$((icon_x + icon_w / 2))
    icon_cy=$((icon_y + icon_h / 2))
}

# new_menu_since <windows before>: sets menu_window to the program's window
# that became visible since, high enough for three rows (a tooltip that
# hovering brings up is one short line).
new_menu_since() {
    local w g
    menu_window=""
    for w in $(comm -13 <(echo "$1" | sort) <(visible_windows | sort)); do
        g=$(geometry "$w")
        if [ -n "$g" ] && (($(cut -d' ' -f4 <<<"$g") >= 30)); then
            menu_window=$w
            return 0
        fi
    done
    return 1
}

# open_menu_at <x> <y> <what> <tries>: right-clicks there (the tray icon,
# the floating bar) until the program's menu opens; sets menu_window,
# menu_x, menu_y, menu_w, menu_h.
open_menu_at() {
    local px=$1 py=$2 what=$3 tries=$4 before attempt
    menu_window=""
    for ((attempt = 1; attempt <= tries; attempt++)); do
        before=$(visible_windows)
        ((x_session_details)) && info "right-click $what at ($px, $py), try $attempt"
        x mousemove "$px" "$py" click 3 || fail "xdotool right-click on $what"
        wait_until 10 new_menu_since "$before" && break
        info "no menu after right-click $attempt on $what"
    done
    [ -n "$menu_window" ] || fail "no menu appeared after right-clicking $what; $(seen_windows)"
    read -r menu_x menu_y menu_w menu_h <<<"$(geometry "$menu_window")"
    ((x_session_details)) && info "menu window $(hex "$menu_window") at ($menu_x, $menu_y), ${menu_w}x${menu_h}"
    ((menu_w >= 30)) || fail "the new window ${menu_w}x${menu_h} is no menu"
}

# icon_uncovered: no other window of the program lies over the icon's middle.
icon_uncovered() {
    local w gx gy gw gh
    for w in $(visible_windows); do
        [ "$w" = "$icon" ] && continue
        read -r gx gy gw gh <<<"$(geometry "$w")"
        [ -n "${gh:-}" ] || continue
        ((icon_cx >= gx && icon_cx < gx + gw && icon_cy >= gy && icon_cy < gy + gh)) && return 1
    done
    return 0
}

# open_tray_menu <tries>: right-clicks the icon (read_icon_geometry first):
# open_menu_at.
open_tray_menu() {
    # Without a window manager, stacking is mapping order, so the full-screen
    # window can lie over the panel; a desktop keeps its panel on top, as
    # raising it does here.
    raise_window "$panel" || fail "raising trayer's panel"
    wait_until 10 icon_uncovered || fail "a window of the program lies over the tray icon; $(seen_windows)"
    open_menu_at "$icon_cx" "$icon_cy" "the tray icon" "$1"
}

# choose_menu_item <position from 0> [<rows>]: the menu's actions are rows of
# equal height; three by default ("设置", "刷新", "退出" or their
# translations).
choose_menu_item() {
    local rows=${2:-3}
    local cx=$((menu_x + menu_w / 2)) cy=$((menu_y + menu_h * (2 * $1 + 1) / (2 * rows)))
    ((x_session_details)) && info "click menu item $1 at ($cx, $cy)"
    x mousemove "$cx" "$cy" click 1 || fail "xdotool click on the menu"
}

# ---------------------------------------------------------------------------
# Screenshots and pixels.

shot_file() { echo "$top/shot-$1.png"; }
screenshot() { timeout 10 import -window root "$1" 2>/dev/null; }

# rgb <file> <x> <y>: prints "r g b" (0..255).
rgb() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 | awk '{print $1, $2, $3}'
}
is_red() {
    local r g b
    read -r r g b <<<"$(rgb "$@")"
    [ -n "$b" ] && ((r >= 200 && g < 60 && b < 60))
}

# Prints "r g b" for each pixel of column X of a screenshot, top to bottom.
pixel_column() {
    convert "$1" -crop "1x${SCREEN_H}+$2+0" +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3
}

# screenshot_and_tails <name> <file>...: on a failure, keeps a screenshot of the
# screen beside the temporary tree (which is removed) and shows the last lines
# of each file given that is not empty.
screenshot_and_tails() {
    local name=$1 shot f
    shift
    if [ -n "${DISPLAY:-}" ] && [ -n "${xvfb_pid:-}" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        shot="$(dirname "${top:-/tmp/x}")/$name-$(date +%Y%m%d-%H%M%S)-$$.png"
        if timeout 10 import -window root "$shot" 2>/dev/null; then
            echo "   screenshot of the screen at the failure: $shot"
        fi
    fi
    [ -n "${top:-}" ] || return 0
    for f in "$@"; do
        [ -s "$f" ] || continue
        echo "   --- last lines of ${f#"$top"/}:"
        tail -n 15 "$f" | sed 's/^/   | /'
    done
}

# times_group_top <png> <x>: the first white row of column x inside the
# second group of the settings page's right column (x there, clear of the
# groups' titles): the reminder times' time field. The groups' red frames
# tell the groups apart: the reminder group's top and bottom edges, then the
# times group's top edge; whether the reminder group's fields are white
# (enabled) or grey does not matter.
times_group_top() {
    pixel_column "$1" "$2" | awk '
        { red = $1 >= 90 && $2 < 60 && $3 < 60; white = $1 >= 240 && $2 >= 240 && $3 >= 240 }
        red && !in_red { edges++; in_red = 1 }
        !red { in_red = 0 }
        edges >= 3 && white { print NR - 1; exit }'
}

# Light pixels of column x 1440 (the reminder group's middle) below y 250 on
# a 1920x1080 settings page: the spin boxes, then "预览" (preview), the last
# light run before the gap of 30 px or more that parts the reminder group from
# the reminder times (and the teacher's lock) under it. Sets preview_y.
readonly PREVIEW_X=1440
preview_y=""
find_preview() {
    local shot
    shot=$(shot_file preview)
    screenshot "$shot" || return 1
    preview_y=$(pixel_column "$shot" "$PREVIEW_X" | awk '
        NR - 1 >= 250 {
            light = $1 >= 150 && $2 >= 150 && $3 >= 150
            if (light && !in_run) { top = NR - 1; in_run = 1 }
            if (!light && in_run) { last = int((top + NR - 2) / 2); in_run = 0; dark = 0 }
            if (!light && last) { dark++; if (dark >= 30) { print last; exit } }
        }')
    [ -n "$preview_y" ]
}

