# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The frame the Wine tests (windows_wine.sh, windows_installer.sh,
# windows_all_users.sh) share, on
# top of x_session.sh (sourced first): the skip when a tool is missing, a
# temporary tree with a Wine prefix of its own, the traps, and the cleanup
# that ends the prefix's Wine processes with the X server.
#
# Sourced, never run. The sourcing script defines fail_dump (what to show on
# a failure) and, where the program does not run as its own child,
# vorlix_alive.

# The cleanup and the traps run only through traps.
# shellcheck disable=SC2317,SC2154

# wine_arguments "<usage>" <variable...> -- "$@": one argument for each
# variable, each a path that exists, made absolute into that variable; else
# the usage (exit 2) or the path that is not there (exit 1).
wine_arguments() {
    local usage=$1 names=() name path
    shift
    while [ "$1" != -- ]; do
        names+=("$1")
        shift
    done
    shift
    if (($# != ${#names[@]})); then
        echo "usage: $0 $usage" >&2
        exit 2
    fi
    for name in "${names[@]}"; do
        path=$(realpath -e "$1" 2>/dev/null) || { echo "FAIL: no $name at '$1' (usage: $0 $usage)"; exit 1; }
        printf -v "$name" '%s' "$path"
        shift
    done
}

# wine_skip_without <tool...>: the tools are the point of the test; without
# any of them it cannot run here, which is a skip (exit 77).
wine_skip_without() {
    local missing
    missing=$(missing_tools "$@")
    [ -z "$missing" ] && return 0
    echo "SKIP: missing $missing (scripts/windows.sh installs them)"
    exit 77
}

# wine_session <name> <budget seconds>: the temporary tree top (under /tmp,
# named after the test), the environment of its prefix top/prefix, the
# traps, the watchdog. A test with prefixes of its own lists them in
# wine_prefixes instead.
wine_prefixes=()
wine_session() {
    top=$(mktemp -d "/tmp/vorlix-$1.XXXXXX") || { echo "FAIL: mktemp -d"; exit 1; }
    export WINEPREFIX="$top/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
    wine_prefixes=("$WINEPREFIX")
    e2e_traps "$2"
    start_watchdog "$2"
}

# The EXIT trap's cleanup: each prefix's Wine processes end with their
# server, then the X server; the temporary tree goes.
cleanup() {
    local prefix
    trap - EXIT INT TERM
    stop_pid "$watchdog_pid"
    watchdog_pid=""
    for prefix in "${wine_prefixes[@]}"; do
        WINEPREFIX=$prefix timeout 20 wineserver -k 2>/dev/null
    done
    stop_display
    [ -n "${top:-}" ] && rm -rf "$top"
}

# make_prefix: a new Wine prefix, made without a display (no window of
# Wine's first start shows); its output starts top/wine.out.
make_prefix() {
    DISPLAY="" timeout 120 wineboot -i >"$top/wine.out" 2>&1 || fail "wineboot could not make a prefix"
}

# wine_processes_ended <seconds>: every process of the prefix has ended and
# its server with it (a program's copy of itself, an uninstaller's, Wine's
# own services).
wine_processes_ended() {
    timeout "$1" wineserver -w 2>/dev/null
}
