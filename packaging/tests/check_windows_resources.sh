#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles packaging/windows/vorlix.rc with the MinGW resource compiler, the
# way a Windows build does, with the version header the build configured, and
# checks what comes out with res_check.py (docs/testing.md, "windows_resources").
#
# Usage: check_windows_resources.sh GENERATED_DIR VERSION
#   GENERATED_DIR holds vorlix_version.h (<build>/packaging/windows);
#   VERSION is the program's version, e.g. 1.2.3-Beta.4.
# Exit status: 0 all good, 77 a tool is missing (test skipped), 1 a check failed.
#
# The resource compiler is taken from $WINDRES, else x86_64-w64-mingw32-windres
# (Debian: binutils-mingw-w64-x86-64), else windres. Without a MinGW compiler
# for its preprocessor, the host's cpp stands in.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rc_file="$(dirname "$here")/windows/vorlix.rc"
[ $# -eq 2 ] || { echo "usage: $0 GENERATED_DIR VERSION" >&2; exit 2; }
generated="$(cd "$1" && pwd)"
version="$2"
[ -f "$generated/vorlix_version.h" ] || { echo "check_windows_resources: no vorlix_version.h in $generated" >&2; exit 1; }

skip() { echo "check_windows_resources: SKIP: $*"; exit 77; }
fail() { echo "check_windows_resources: FAIL: $*" >&2; exit 1; }

windres="${WINDRES:-}"
if [ -z "$windres" ]; then
    for candidate in x86_64-w64-mingw32-windres windres; do
        if command -v "$candidate" >/dev/null 2>&1; then
            windres="$candidate"
            break
        fi
    done
fi
if [ -z "$windres" ] || ! command -v "$windres" >/dev/null 2>&1; then
    skip "no windres (install binutils-mingw-w64-x86-64)"
fi
command -v python3 >/dev/null 2>&1 || skip "no python3"

# windres runs "<target>-gcc -E" by default; Debian's binutils package comes
# without that compiler.
prefix="${windres%windres}"
preprocess=()
if ! command -v "${prefix}gcc" >/dev/null 2>&1; then
    command -v cpp >/dev/null 2>&1 || skip "no C preprocessor for windres"
    preprocess=(--preprocessor=cpp --preprocessor-arg=-DRC_INVOKED)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Build from another directory: the icon and manifest must be found next to
# the .rc, not in the current directory.
cd "$work"
"$windres" "${preprocess[@]}" -I "$generated" -O res -o "$work/vorlix.res" "$rc_file" ||
    fail "windres could not compile $rc_file to .res"
"$windres" "${preprocess[@]}" -I "$generated" -O coff -o "$work/vorlix.o" "$rc_file" ||
    fail "windres could not compile $rc_file to a COFF object"

# Only the objdump that belongs to this windres surely reads PE objects.
objdump="${prefix}objdump"
if command -v "$objdump" >/dev/null 2>&1; then
    sections="$("$objdump" -h "$work/vorlix.o" 2>&1)" ||
        fail "objdump cannot read the COFF object: $sections"
    grep -q '\.rsrc' <<<"$sections" || fail "the COFF object has no .rsrc section"
    grep -q 'pe-x86-64' <<<"$sections" || fail "the COFF object is not pe-x86-64"
fi

python3 "$here/res_check.py" --version "$version" "$work/vorlix.res" || fail "resource contents are wrong"

echo "check_windows_resources: OK (icon group 101/2052 with 10 images, version block of $version, manifest)"
