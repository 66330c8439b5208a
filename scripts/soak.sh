#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Long runs, on demand (not part of CI; takes about five minutes):
#   1. 100,000 ticks in one process with the floating bar on screen, on the
#      offscreen platform and, when Xvfb is there, on a real X server: the
#      resident size may grow by less than 1 MiB.
#   2. 50 reminders in a row under valgrind --leak-check=full (or, with
#      --lsan, LeakSanitizer of a sanitizer build): no definite leak, and under
#      valgrind no memory error, may come from the program's own code (a frame
#      of Vorlix2 or of src/). What Qt, fontconfig or the audio stack leave is
#      counted apart and does not fail the run.
#
#   scripts/soak.sh [--lsan] [--ticks N] [--reminders N]
#
# Builds vorlix_soak (bench/soak) into build-soak, or build-soak-sanitize with
# --lsan; VORLIX_SOAK=<path of a built vorlix_soak> skips the build. Reports go
# to a temporary folder whose path is printed at the end.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ticks=100000
reminders=50
lsan=0
while (($#)); do
    case "$1" in
        --lsan) lsan=1 ;;
        --ticks) ticks=$2; shift ;;
        --reminders) reminders=$2; shift ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
out=$(mktemp -d /tmp/vorlix-soak.XXXXXX)
say() { printf '%s\n' "$*" >&2; }
failed=0

# ------------------------------------------------------------------ build
if ((lsan)); then
    build="$root/build-soak-sanitize"
    config=(-DVORLIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
else
    build="$root/build-soak"
    config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    command -v valgrind >/dev/null || { say "valgrind is missing (apt-get install valgrind, or use --lsan)"; exit 1; }
fi
if [ -n "${VORLIX_SOAK:-}" ]; then
    # A soak program built elsewhere; its build's "run" folder beside "bench".
    soak=$VORLIX_SOAK
    run_dir=$(cd "$(dirname "$soak")/.." && pwd)/run
else
    say "building vorlix_soak in $build"
    generator=()
    command -v ninja >/dev/null && [ ! -e "$build/CMakeCache.txt" ] && generator=(-G Ninja)
    cmake -S "$root" -B "$build" "${generator[@]}" "${config[@]}" -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=ON \
        >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; exit 1; }
    cmake --build "$build" --target vorlix_soak vorlix_translations >"$out/build.log" 2>&1 \
        || { tail -40 "$out/build.log" >&2; say "(is bench/soak added by bench/CMakeLists.txt?)"; exit 1; }
    soak="$build/bench/vorlix_soak"
    run_dir="$build/run"
fi
screens="$root/tests/screens-1920x1080.json"

# ------------------------------------------------------------------ ticks
say "ticks: $ticks on offscreen"
if QT_QPA_PLATFORM="offscreen:configfile=$screens" ASAN_OPTIONS=detect_leaks=0 \
    "$soak" ticks "$ticks" "$run_dir" >"$out/ticks-offscreen.txt" 2>"$out/ticks-offscreen.err"; then
    grep '^ticks:' "$out/ticks-offscreen.txt"
else
    cat "$out/ticks-offscreen.txt"; say "FAILED: ticks on offscreen"; failed=1
fi
if command -v xvfb-run >/dev/null; then
    say "ticks: $ticks on Xvfb"
    if QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1920x1080x24" \
        "$soak" ticks "$ticks" "$run_dir" >"$out/ticks-xvfb.txt" 2>"$out/ticks-xvfb.err"; then
        grep '^ticks:' "$out/ticks-xvfb.txt"
    else
        cat "$out/ticks-xvfb.txt"; say "FAILED: ticks on Xvfb"; failed=1
    fi
fi

# ------------------------------------------------------------------ reminders
# A definite leak counts against the program when one of its frames names a
# member of Vorlix2 or a file under src/.
own_code='Vorlix2::|/src/(app|persistence|countdown|settings)/'
if ((lsan)); then
    say "reminders: $reminders under LeakSanitizer"
    set +e
    QT_QPA_PLATFORM="offscreen:configfile=$screens" \
        ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=40" \
        "$soak" reminders "$reminders" "$run_dir" >"$out/reminders.txt" 2>"$out/leaks.txt"
    status=$?
    set -e
    python3 - "$out/leaks.txt" "$own_code" >"$out/summary.txt" <<'PY'
import re, sys
text = open(sys.argv[1], errors="replace").read()
own = re.compile(sys.argv[2])
blocks = re.split(r"\n(?=(?:Direct|Indirect) leak of )", text)
mine, others, total = [], 0, 0
for b in blocks:
    m = re.match(r"(Direct) leak of (\d+) byte", b)
    if not m:
        continue
    total += int(m.group(2))
    if own.search(b):
        mine.append(b.strip())
    else:
        others += int(m.group(2))
print(f"direct leaks: {total} bytes in all; {others} bytes outside the program's code; "
      f"{len(mine)} records from the program's own code")
for b in mine:
    print(b)
    print()
PY
else
    say "reminders: $reminders under valgrind (several minutes)"
    set +e
    QT_QPA_PLATFORM="offscreen:configfile=$screens" valgrind --leak-check=full --show-leak-kinds=definite \
        --errors-for-leak-kinds=definite --num-callers=40 --log-file="$out/valgrind.txt" \
        "$soak" reminders "$reminders" "$run_dir" >"$out/reminders.txt" 2>"$out/reminders.err"
    status=$?
    set -e
    python3 - "$out/valgrind.txt" "$own_code" >"$out/summary.txt" <<'PY'
import re, sys
lines = open(sys.argv[1], errors="replace").read().splitlines()
own = re.compile(sys.argv[2])
# Every record: a heading line, then its "at"/"by" frames, then a blank line.
records, current = [], None
for line in lines:
    body = re.sub(r"^==\d+== ?", "", line)
    if current is None:
        if body and not body.startswith(" ") and ("lost in loss record" in body or re.match(
                r"(Invalid|Conditional jump|Use of uninitialised|Mismatched|Syscall param|Source and destination)",
                body)):
            current = [body]
            records.append(current)
    elif body.strip() == "":
        current = None
    else:
        current.append(body)
leaks = [r for r in records if "are definitely lost" in r[0]]
errors = [r for r in records if "lost in loss record" not in r[0]]
mine = [r for r in leaks + errors if any(own.search(l) for l in r[1:])]
summary = [re.sub(r"^==\d+== ?", "", l) for l in lines if "definitely lost:" in l or "indirectly lost:" in l
           or "ERROR SUMMARY" in l]
print("\n".join(summary))
print(f"{len(leaks)} definite-leak records, {len(errors)} memory-error contexts (Qt's raster and font code "
      f"is known to trip valgrind); {len(mine)} from the program's own code")
for r in mine:
    print("\n".join(r))
    print()
PY
fi
grep -E '^(  reminder|reminders:)' "$out/reminders.txt" || true
cat "$out/summary.txt"
if [ "$status" -ne 0 ] && ! grep -q '^reminders:' "$out/reminders.txt"; then
    say "FAILED: the reminders did not run through (exit $status)"; failed=1
fi
if ! grep -qE ' 0 (records )?from the program' "$out/summary.txt"; then
    say "FAILED: leaks or memory errors from the program's own code"; failed=1
fi

say "reports in $out"
exit "$failed"
