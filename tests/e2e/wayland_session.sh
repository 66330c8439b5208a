# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The Wayland sessions the end-to-end tests of tests/e2e/wayland_*.sh drive
# the real program in, as a user's desktop runs it: KWin (kwin_wayland
# --virtual, with XWayland) or GNOME Shell (--headless, with XWayland started
# when the first X client comes), each on a D-Bus session bus of its own; the
# windows as the compositor has them (a KWin script loaded over
# org.kde.kwin.Scripting, org.gnome.Shell.Eval once the test's own extension
# has turned on GNOME's unsafe mode), and screenshots (org.kde.KWin.ScreenShot2,
# org.gnome.Shell.Screenshot).
#
# Sourced, never run; it sources x_session.sh for the frame every end-to-end
# script shares (arguments, skips, traps, fail, waits). The sourcing script
# sets `set -uo pipefail` and, before the functions that need them run:
#   top        its temporary tree (made by wayland_tree)
#   run_dir, program (e2e_arguments)
#   SCREEN_W SCREEN_H
#
# The compositors and every client run as an ordinary user, as a desktop
# does (sway and others refuse root): as root the test takes `nobody`, whose
# HOME and XDG_RUNTIME_DIR lie in the temporary tree; as any other user, that
# user. Every process started here is recorded by id (compositor_pid,
# system_bus_pid, holder_pid, vorlix_pid, and the watchdog) and ended by it.

# Most functions here run only through traps or wait_until; the variables set
# here are read by the sourcing script.
# shellcheck disable=SC2317,SC2034,SC2154

compositor="" compositor_pid="" system_bus_pid=""
user_home="" user_runtime=""
session_wayland="" session_display="" session_xauthority="" session_bus=""
as_user_prefix=()

# Ends what this file started, then what x_session.sh did; the tree goes too.
cleanup() {
    trap - EXIT INT TERM
    stop_pid "${watchdog_pid:-}"
    watchdog_pid=""
    stop_program
    stop_pid "${holder_pid:-}"
    holder_pid=""
    stop_compositor
    [ -n "${top:-}" ] && rm -rf "$top"
}

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh" || exit 1

# wayland_tree: the temporary tree, owned by the user the session runs as,
# with that user's HOME and XDG_RUNTIME_DIR in it; sets top, user_home,
# user_runtime and as_user_prefix.
wayland_tree() {
    top=$(mktemp -d "${TMPDIR:-/tmp}/vorlix-e2e-wayland.XXXXXX") || fail "mktemp"
    chmod 755 "$top"
    user_home="$top/home" user_runtime="$top/runtime"
    mkdir -p "$user_home" "$user_runtime" || fail "mkdir in $top"
    chmod 700 "$user_runtime"
    if [ "$(id -u)" -eq 0 ]; then
        command -v setpriv >/dev/null || skip_now "setpriv (package util-linux) is missing: the compositors run as an ordinary user"
        chown -R nobody:nogroup "$top" || fail "chown $top to nobody"
        as_user_prefix=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        info "the session runs as nobody, HOME $user_home"
    else
        as_user_prefix=()
    fi
}

# skip_now <reason>: this machine cannot run the session: a skip, not a failure.
skip_now() {
    echo "SKIP: $*"
    exit 77
}

# user_command: sets user_cmd to the command prefix that runs a program as the
# session's user in the session's own environment (nothing of the caller's).
# A program started in the background through it has the id $! itself.
user_command() {
    user_cmd=(env -i HOME="$user_home" XDG_RUNTIME_DIR="$user_runtime" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8)
    [ -n "$session_wayland" ] && user_cmd+=(WAYLAND_DISPLAY="$session_wayland")
    [ -n "$session_display" ] && user_cmd+=(DISPLAY="$session_display")
    [ -n "$session_xauthority" ] && user_cmd+=(XAUTHORITY="$session_xauthority")
    [ -n "$session_bus" ] && user_cmd+=(DBUS_SESSION_BUS_ADDRESS="$session_bus")
    user_cmd+=("${as_user_prefix[@]}")
}

# as_user <command...>: runs it as the session's user, in the foreground.
as_user() {
    local user_cmd
    user_command
    "${user_cmd[@]}" "$@"
}

# give_to_user <path...>: what root made in the tree becomes the user's.
give_to_user() {
    ((${#as_user_prefix[@]})) || return 0
    chown -R nobody:nogroup "$@" || fail "chown $*"
}

# The compositor's own process: the child of dbus-run-session, which ends its
# bus when it ends.
compositor_process() {
    [ -n "$compositor_pid" ] || return 1
    local name=kwin_wayland
    [ "$compositor" = gnome ] && name=gnome-shell
    pgrep -P "$compositor_pid" -x "$name" 2>/dev/null | head -n 1
}

# dbus-run-session ends its bus once its child ended: it is given the time.
stop_compositor() {
    local child
    child=$(compositor_process)
    [ -n "$child" ] && stop_pid "$child"
    if [ -n "$compositor_pid" ]; then
        for _ in $(seq 50); do
            kill -0 "$compositor_pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    stop_pid "$compositor_pid"
    compositor_pid=""
    stop_pid "$system_bus_pid"
    system_bus_pid=""
}

# compositor_alive: fails (with the compositor's last words) once it ended.
compositor_alive() {
    [ -n "$compositor_pid" ] && kill -0 "$compositor_pid" 2>/dev/null && return 0
    fail "$compositor ended: $(tail -n 5 "$top/$compositor.out" 2>/dev/null | tr '\n' ' ')"
}

# ---------------------------------------------------------------------------
# KWin.

# start_kwin: kwin_wayland on a virtual output of SCREEN_W x SCREEN_H with
# XWayland, on its own session bus; returns once the session's variables are
# known (a program KWin starts writes its environment). A kwin_wayland that
# cannot start here is a skip, with its reason.
start_kwin() {
    compositor=kwin
    # The installed binary carries a file capability (CAP_SYS_RESOURCE) that
    # a sandbox may refuse to execute; a copy carries none and runs the same.
    mkdir -p "$top/bin" || fail "mkdir $top/bin"
    cp "$(command -v kwin_wayland)" "$top/bin/kwin_wayland" || fail "copying kwin_wayland"
    # What KWin starts once it runs: it writes the session's variables.
    # shellcheck disable=SC2016
    printf '#!/bin/sh\nenv >"$HOME/session.env.new" && mv "$HOME/session.env.new" "$HOME/session.env"\n' \
        >"$top/bin/tell_session" && chmod 755 "$top/bin/tell_session" "$top/bin/kwin_wayland"
    give_to_user "$top/bin"
    session_wayland="vorlix-kwin-$$"
    local socket=$session_wayland user_cmd
    session_wayland=""
    user_command
    "${user_cmd[@]}" dbus-run-session -- env KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        QT_LOGGING_RULES=kwin_scripting.debug=true "$top/bin/kwin_wayland" --virtual --xwayland \
        --width "$SCREEN_W" --height "$SCREEN_H" --socket "$socket" "$top/bin/tell_session" \
        >"$top/kwin.out" 2>&1 &
    compositor_pid=$!
    local end=$((SECONDS + 30))
    while [ ! -s "$user_home/session.env" ]; do
        if ! kill -0 "$compositor_pid" 2>/dev/null || ((SECONDS >= end)); then
            skip_now "kwin_wayland did not start here: $(grep -v '^$' "$top/kwin.out" | tail -n 3 | tr '\n' ' ')"
        fi
        sleep 0.1
    done
    session_wayland=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$user_home/session.env")
    session_display=$(sed -n 's/^DISPLAY=//p' "$user_home/session.env")
    session_xauthority=$(sed -n 's/^XAUTHORITY=//p' "$user_home/session.env")
    session_bus=$(sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p' "$user_home/session.env")
    [ -n "$session_display" ] || skip_now "kwin_wayland started no XWayland here"
    info "kwin_wayland (pid $(compositor_process)) on $session_wayland, XWayland on $session_display"
}

# kwin_script <javascript>: runs it in KWin and prints what it print()ed,
# once the script's last line arrived in KWin's output.
kwin_script() {
    # Unique for each call, which runs in a subshell of its caller.
    local mark="vorlix-e2e-$$-${EPOCHREALTIME/./}-$RANDOM" file reply id
    file="$top/script-$mark.js"
    printf '%s\nprint("%s end");\n' "$1" "$mark" | sed "s/MARK/$mark/g" >"$file"
    give_to_user "$file"
    reply=$(as_user gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.loadScript "$file" "$mark" 2>&1) || fail "KWin took no script: $reply"
    id=$(tr -dc '0-9' <<<"$reply")
    # KWin 5 names the script /<id>, KWin 6 /Scripting/Script<id>.
    as_user gdbus call --session --dest org.kde.KWin --object-path "/$id" --method org.kde.kwin.Script.run \
        >/dev/null 2>&1 ||
        as_user gdbus call --session --dest org.kde.KWin --object-path "/Scripting/Script$id" \
            --method org.kde.kwin.Script.run >/dev/null 2>&1 || fail "KWin did not run script $id"
    local end=$((SECONDS + 10))
    until grep -q -a -F "$mark end" "$top/kwin.out"; do
        ((SECONDS < end)) || fail "KWin's script $id printed nothing within 10 s"
        sleep 0.05
    done
    as_user gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.unloadScript "$mark" >/dev/null 2>&1
    rm -f "$file"
    grep -a -F "$mark " "$top/kwin.out" | grep -v -F "$mark end" | sed "s/.*$mark //"
}

# kwin_windows: one line per window KWin manages:
#   pid|caption|x|y|width|height|keepAbove|skipTaskbar|skipSwitcher|fullScreen|active|minimized
kwin_windows() {
    kwin_script 'var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < list.length; i++) {
    var w = list[i], g = w.frameGeometry;
    print("MARK " + [w.pid, w.caption, g.x, g.y, g.width, g.height, w.keepAbove, w.skipTaskbar, w.skipSwitcher,
                     w.fullScreen, w.active, w.minimized].join("|"));
}'
}

# ---------------------------------------------------------------------------
# GNOME Shell.

# start_gnome: gnome-shell --headless with a virtual monitor of SCREEN_W x
# SCREEN_H, on its own session bus, with a system bus of the test's own (it
# asks one, and there is no logind), the test's extension turning on unsafe
# mode and the overview closed; returns once Eval answers and XWayland runs.
start_gnome() {
    compositor=gnome
    local ext="$user_home/.local/share/gnome-shell/extensions/vorlix-e2e@vorlix"
    mkdir -p "$ext" "$user_home/.config/glib-2.0/settings" || fail "mkdir in $user_home"
    cat >"$ext/metadata.json" <<'JSON'
{"uuid": "vorlix-e2e@vorlix", "name": "Vorlix end-to-end test",
 "description": "Lets the test read the windows through org.gnome.Shell.Eval",
 "shell-version": ["43", "44"]}
JSON
    cat >"$ext/extension.js" <<'JS'
function init() {
    return {
        enable() { global.context.unsafe_mode = true; },
        disable() { global.context.unsafe_mode = false; },
    };
}
JS
    # Read through GLib's key-file settings: no dconf to set up first.
    printf '%s\n' "[org/gnome/shell]" "enabled-extensions=['vorlix-e2e@vorlix']" "disable-user-extensions=false" \
        "welcome-dialog-last-shown-version='999'" >"$user_home/.config/glib-2.0/settings/keyfile"
    cat >"$top/system-bus.conf" <<XML
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$top/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/>
    <allow send_type="method_call"/><allow send_type="signal"/>
    <allow send_type="method_return"/><allow send_type="error"/>
    <allow receive_type="method_call"/><allow receive_type="signal"/>
    <allow receive_type="method_return"/><allow receive_type="error"/>
  </policy>
</busconfig>
XML
    give_to_user "$user_home" "$top/system-bus.conf"
    system_bus_pid=$(as_user dbus-daemon --config-file="$top/system-bus.conf" --fork --print-pid=1) ||
        skip_now "no system bus of the test's own could start"
    local name="vorlix-gnome-$$" end=$((SECONDS + 60)) child="" user_cmd
    user_command
    "${user_cmd[@]}" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$top/system-bus" GSETTINGS_BACKEND=keyfile \
        dbus-run-session -- gnome-shell --headless --wayland --virtual-monitor "${SCREEN_W}x${SCREEN_H}" \
        --wayland-display "$name" >"$top/gnome.out" 2>&1 &
    compositor_pid=$!
    # Its session bus, from the shell's environment.
    until [ -n "$session_bus" ] && gnome_eval 'global.display ? 1 : 0' >/dev/null 2>&1; do
        if ! kill -0 "$compositor_pid" 2>/dev/null || ((SECONDS >= end)); then
            skip_now "gnome-shell did not start here: $(grep -v '^$' "$top/gnome.out" | tail -n 3 | tr '\n' ' ')"
        fi
        child=$(compositor_process)
        [ -n "$child" ] && session_bus=$(tr '\0' '\n' <"/proc/$child/environ" 2>/dev/null |
            sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
        sleep 0.2
    done
    session_wayland=$name
    # The shell opens its overview once its start-up is over, which on a busy
    # machine comes after the first hide: wait for the start to end with the
    # overview closed.
    local state=""
    until [ "$state" = ready ]; do
        state=$(gnome_eval 'const m = imports.ui.main; m.overview.hide();
            (!m.layoutManager._startingUp && !m.overview.visible && !m.overview.animationInProgress) ?
            "ready" : "starting"') || state=""
        if ((SECONDS >= end)); then
            fail "gnome-shell's start-up and overview did not end within 60 s (last: ${state:-no answer})"
        fi
        [ "$state" = ready ] || sleep 0.2
    done
    local x
    x=$(gnome_eval 'imports.gi.GLib.getenv("DISPLAY") + " " + imports.gi.GLib.getenv("XAUTHORITY")')
    session_display=${x%% *} session_xauthority=${x#* }
    if [ -z "$session_display" ] || [ "$session_display" = null ]; then
        skip_now "gnome-shell offers no XWayland here"
    fi
    info "gnome-shell (pid $(compositor_process)) on $session_wayland, XWayland on $session_display"
}

# gnome_eval <javascript>: the value of the expression as text; fails when the
# shell says it failed.
gnome_eval() {
    local reply
    reply=$(as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1" 2>&1) || return 1
    case $reply in
    "(true, "*) ;;
    *) echo "$reply" >&2; return 1 ;;
    esac
    # (true, '"text"') or (true, 'text')
    reply=${reply#(true, \'}
    reply=${reply%\')}
    reply=${reply#\"}
    echo "${reply%\"}"
}

# gnome_windows: one line per window, as kwin_windows has them (GNOME has no
# window switcher setting of its own: skip-taskbar keeps a window out of it).
gnome_windows() {
    gnome_eval 'global.get_window_actors().map(a => a.meta_window).map(w => { const r = w.get_frame_rect();
return [w.get_pid(), w.get_title(), r.x, r.y, r.width, r.height, w.is_above(), w.is_skip_taskbar(),
w.is_skip_taskbar(), w.is_fullscreen(), w.has_focus(), w.minimized].join("|"); }).join(" # ")' | sed 's/ # /\n/g'
}

# gnome_work_area: "X Y W H" of the primary monitor that windows may take.
gnome_work_area() {
    gnome_eval 'const a = global.workspace_manager.get_active_workspace().get_work_area_for_monitor(
global.display.get_primary_monitor()); [a.x, a.y, a.width, a.height].join(" ")'
}

# ---------------------------------------------------------------------------
# Both.

# session_windows: kwin_windows or gnome_windows.
session_windows() { "${compositor}_windows"; }

# window_line <pid> <caption>: that window's line, if it has one (pid "any":
# a window of any process; X clients without _NET_WM_PID have none).
window_line() {
    session_windows | awk -F'|' -v pid="$1" -v caption="$2" '($1 == pid || pid == "any") && $2 == caption {print; exit}'
}

# window_field <line> <n>: the n-th field (1: pid ... 12: minimized).
window_field() { cut -d'|' -f"$2" <<<"$1"; }

# session_screenshot <file>: the whole screen as the compositor shows it.
session_screenshot() {
    local file=$1 reply
    case $compositor in
    kwin)
        as_user python3 "$(dirname "${BASH_SOURCE[0]}")/kwin_screenshot.py" "$user_home/shot.png" || return 1
        ;;
    gnome)
        reply=$(as_user gdbus call --session --dest org.gnome.Shell.Screenshot --object-path \
            /org/gnome/Shell/Screenshot --method org.gnome.Shell.Screenshot.Screenshot false false \
            "$user_home/shot.png" 2>&1)
        [[ $reply == "(true, "* ]] || return 1
        ;;
    esac
    mv "$user_home/shot.png" "$file"
}

# start_user_program <workdir> [VAR=value...]: the program in that folder as
# the session's user, with the session's environment and the variables
# given, its output in top/vorlix.out; sets vorlix_pid.
start_user_program() {
    local dir=$1
    shift
    (cd "$dir" && exec env -i HOME="$user_home" XDG_RUNTIME_DIR="$user_runtime" PATH=/usr/local/bin:/usr/bin:/bin \
        LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WAYLAND_DISPLAY="$session_wayland" DISPLAY="$session_display" \
        ${session_xauthority:+XAUTHORITY="$session_xauthority"} DBUS_SESSION_BUS_ADDRESS="$session_bus" "$@" \
        "${as_user_prefix[@]}" "$program") >>"$top/vorlix.out" 2>&1 &
    vorlix_pid=$!
    vorlix_exited=0
}

# user_workdir <name> [<config.ini text>]: a working folder with lang/ and
# sound/ (and the configuration given), the session user's; sets work.
user_workdir() {
    new_workdir "$1"
    [ -n "${2:-}" ] && printf '%s' "$2" >"$work/config.ini"
    give_to_user "$work"
}

# start_holder: xev's window through XWayland, the window the user types
# into, given the keyboard as a user gives it (a click's activation); sets
# holder, holder_pid. Its key presses go to top/holder.out.
start_holder() {
    local user_cmd
    user_command
    "${user_cmd[@]}" xev -name vorlix-focus-holder -geometry 400x200+200+400 -event keyboard >"$top/holder.out" 2>&1 &
    holder_pid=$!
    holder=""
    local end=$((SECONDS + 15))
    while ((SECONDS < end)); do
        holder=$(as_user xdotool search --onlyvisible --name '^vorlix-focus-holder$' 2>/dev/null | head -n 1)
        if [ -n "$holder" ]; then
            as_user xdotool windowactivate "$holder" >/dev/null 2>&1
            holder_active && break
        fi
        sleep 0.2
    done
    holder_active || fail "xev's window did not get the keyboard within 15 s"
    info "the window the user types in: xev (pid $holder_pid)"
}

# holder_active: the compositor gives xev's window the keyboard.
holder_active() {
    local line
    line=$(window_line any vorlix-focus-holder)
    [ "$(window_field "$line" 11)" = true ]
}
