#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/windows.sh's source-fetching step as a new user meets it: no
# deb-src entries of the script's own yet, and an apt-get that talks on
# standard output. In a throw-away root (its own apt folder and cache) with a
# stub apt-get (and sudo) first on PATH, fetch_source must print exactly the
# unpacked folder, whatever apt says, and write the deb-src entries derived
# from the apt sources there.
#
#   check_windows_fetch.sh
#
# Exit 0: passed; 1: failed.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script="$here/../../scripts/windows.sh"

top=$(mktemp -d /tmp/vorlix-fetch.XXXXXX)
trap 'rm -rf "$top"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The machine's apt sources: one deb822 file and one classic line, both
# Debian's; no vorlix-deb-src.sources.
apt="$top/etc/apt"
mkdir -p "$apt/sources.list.d"
cat >"$apt/sources.list.d/debian.sources" <<'EOF'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
printf 'deb http://deb.debian.org/debian-security bookworm-security main\n' >"$apt/sources.list"

# The stubs record every call, print what apt prints (progress on standard
# output), and "apt-get source" unpacks a folder named as Debian's are.
stubs="$top/bin"
mkdir -p "$stubs"
cat >"$stubs/apt-get" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$STUB_CALLS"
words=()
for arg in "$@"; do
    case $arg in -*) ;; *) words+=("$arg") ;; esac
done
case ${words[0]:-} in
    update)
        echo "Hit:1 http://deb.debian.org/debian bookworm InRelease"
        echo "Get:2 http://deb.debian.org/debian bookworm/main Sources [9,637 kB]"
        echo "Reading package lists..." ;;
    source)
        package=${words[1]}
        echo "Reading package lists..."
        echo "Need to get 46.3 MB of source archives."
        echo "dpkg-source: info: extracting $package in $package-6.4.2"
        mkdir "$package-6.4.2" ;;
    *) exit 1 ;;
esac
EOF
cat >"$stubs/sudo" <<'EOF'
#!/usr/bin/env bash
printf 'sudo %s\n' "$*" >>"$STUB_CALLS"
exec "$@"
EOF
chmod +x "$stubs/apt-get" "$stubs/sudo"
export STUB_CALLS="$top/calls"
: >"$STUB_CALLS"

# fetch_source in a subshell of its own, sourced from the script and called
# as the script calls it, in a command substitution: prints what the caller
# gets; standard error goes to top/stderr. (Sourced, the script returns before
# its own steps, which shellcheck cannot see.)
# shellcheck disable=SC2317
fetch() {
    (
        export VORLIX_APT_DIR="$apt" PATH="$stubs:$PATH"
        # shellcheck source-path=SCRIPTDIR source=../../scripts/windows.sh
        source "$script" || exit 1
        # shellcheck disable=SC2034 # read by fetch_source
        cache="$top/cache" qt_version=6.4.2
        folder=$(fetch_source "$1")
        printf '%s\n' "$folder"
    ) 2>>"$top/stderr"
}
calls_of() { grep -c -- "$1" "$STUB_CALLS"; }

list="$apt/sources.list.d/vorlix-deb-src.sources"

# 1. The first fetch: the entries are added, apt's index updated, the source
# unpacked, and only the folder printed.
out=$(fetch qt6-base)
rc=$?
((rc == 0)) || fail "fetch_source qt6-base ended with $rc: $(tail -3 "$top/stderr")"
[ "$out" = "$top/cache/src/qt6-base-6.4.2" ] \
    || fail "fetch_source printed more than the folder; standard output was:$(printf '\n%s' "$out" | sed 's/^/ | /')"
[ -d "$out" ] || fail "no folder at what fetch_source printed"
[ -e "$list" ] || fail "no $list written"
for line in 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
    'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' 'URIs: http://deb.debian.org/debian-security'; do
    grep -qxF "$line" "$list" 2>/dev/null || fail "the deb-src entries lack \"$line\""
done
(($(calls_of 'update') == 1)) || fail "apt-get update ran $(calls_of 'update') times, not once"
grep -q 'Reading package lists' "$top/stderr" || fail "apt's own output did not reach standard error"

# 2. Another package, the entries in place: no new entries, no update.
out=$(fetch qt6-multimedia)
[ "$out" = "$top/cache/src/qt6-multimedia-6.4.2" ] || fail "the second fetch printed: $out"
(($(calls_of 'update') == 1)) || fail "apt-get update ran again with the entries in place"

# 3. A folder already unpacked: apt is not asked at all.
calls=$(wc -l <"$STUB_CALLS")
out=$(fetch qt6-base)
[ "$out" = "$top/cache/src/qt6-base-6.4.2" ] || fail "the cached fetch printed: $out"
(($(wc -l <"$STUB_CALLS") == calls)) || fail "apt-get ran for a folder already in the cache"

# 4. A source apt cannot fetch: a failure with apt's message, not a folder.
cat >"$stubs/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "E: Unable to find a source package for ${*: -1}"
exit 100
EOF
out=$(fetch qt6-nothing)
rc=$?
((rc != 0)) || fail "fetch_source succeeded for a source apt could not fetch (printed: $out)"
[ -z "$out" ] || fail "fetch_source printed for a failed fetch: $out"
grep -q 'Unable to find a source package for qt6-nothing' "$top/stderr" || fail "apt's message did not reach standard error"
grep -q 'could not fetch the source of qt6-nothing' "$top/stderr" || fail "no message of the script's own for the failed fetch"

if ((failures)); then
    echo "--- standard error of the runs:"
    sed 's/^/ | /' "$top/stderr"
    exit 1
fi
echo "PASS: fetch_source prints only the folder, from a machine without the deb-src entries"
