#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks (build-bench, Release), runs every figure side by side
# with its reference and prints a Markdown table. Raw outputs stay in a
# temporary folder whose path is printed at the end.
#
#   bench/run.sh            every figure
#   bench/run.sh startup    the start-up rows and its stages only (a minute)
#   bench/run.sh countdowns a tick with one countdown and with twenty only
#
# Needs Xvfb, valgrind and conky (Debian's conky-std); missing ones are
# installed with apt-get when run as root. Takes about eight minutes.
set -euo pipefail
only=${1:-}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build="$root/build-bench"
bin="$build/bench"
out=$(mktemp -d /tmp/vorlix-bench.XXXXXX)

say() { printf '%s\n' "$*" >&2; }

# ---------------------------------------------------------------- tools
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
{ command -v valgrind >/dev/null && [ -e /usr/include/valgrind/callgrind.h ]; } || need+=(valgrind)
command -v conky >/dev/null || need+=(conky-std)
command -v cmake >/dev/null || need+=(cmake)
if ((${#need[@]})); then
    if [ "$(id -u)" -ne 0 ]; then
        say "missing: ${need[*]} (run as root, or install them, and start again)"
        exit 1
    fi
    say "installing ${need[*]}"
    apt-get update -qq >"$out/apt.log" 2>&1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >>"$out/apt.log" 2>&1
fi

# ---------------------------------------------------------------- build
say "building in $build"
generator=()
command -v ninja >/dev/null && [ ! -e "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=ON >"$out/configure.log" 2>&1 \
    || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$build" >"$out/build.log" 2>&1 || { tail -40 "$out/build.log" >&2; exit 1; }

# ---------------------------------------------------------------- displays
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

# start_xvfb WIDTHxHEIGHT VAR: starts an Xvfb screen and stores ":N" in VAR.
start_xvfb() {
    local size=$1 fdfile="$out/display-$1" i
    Xvfb -screen 0 "${size}x24" -nolisten tcp -displayfd 7 7>"$fdfile" >"$out/xvfb-$size.log" 2>&1 &
    pids+=($!)
    for i in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    [ -s "$fdfile" ] || { say "Xvfb $size did not start"; exit 1; }
    printf -v "$2" ':%s' "$(head -1 "$fdfile")"
}
start_xvfb 1920x1080 display_1080
start_xvfb 3840x2160 display_2160

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$out/xdg"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export VORLIX_BENCH_RUN_DIR="$build/run"

# A target a little over four months ahead, the same for every program and conky.
target_text=$(date -d "+123 days" '+%Y-%m-%d 00:00:00')
target_epoch=$(date -d "$target_text" '+%s')

# make_workdir NAME SHOW_REMINDER: a working directory for the real program.
make_workdir() {
    local dir="$out/$1"
    mkdir -p "$dir"
    ln -s "$build/run/lang" "$dir/lang"
    ln -s "$build/run/sound" "$dir/sound"
    printf '[General]\nis_show_BigWindow=%s\ntargetDateTime=%s\n' "$2" "$target_text" >"$dir/config.ini"
}

# kv FILE KEY: the value of KEY=value in FILE (the last one).
kv() { grep -o "$2=[^ ]*" "$1" | tail -1 | cut -d= -f2; }

# calc EXPR: floating-point arithmetic; fmt FORMAT EXPR: the same, formatted.
calc() { awk "BEGIN { printf \"%.6g\", $1 }"; }
fmt() { awk "BEGIN { printf \"$1\", $2 }"; }

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 | $6 |"); }
yes_no() { if [ "$(awk "BEGIN { print ($1) ? 1 : 0 }")" = 1 ]; then echo yes; else echo "**no**"; fi; }

# ---------------------------------------------------------------- a tick with twenty countdowns
# run_countdowns: one tick's instructions with one countdown and with twenty.
run_countdowns() {
    say "a tick with one countdown and with twenty (callgrind)"
    for n in 1 20; do
        mkdir -p "$out/countdowns-$n"
        (cd "$out/countdowns-$n" && DISPLAY=$display_1080 valgrind --tool=callgrind --collect-atstart=no --dump-instr=no \
            --dump-line=no --callgrind-out-file="$out/countdowns-$n/cg.out" "$bin/bench_countdowns" "$n" 300) \
            >"$out/countdowns-$n.txt" 2>"$out/countdowns-$n.log" || { say "bench_countdowns $n failed; see $out/countdowns-$n.log"; exit 1; }
    done
    # countdown_stats N: "median mean count" of that run's tick dumps.
    countdown_stats() {
        grep -h '^summary:' "$out/countdowns-$1"/cg.out.* | awk '{ print $2 }' | sort -n |
            awk '{ v[NR] = $1; s += $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%d %d %d\n", m, s / NR, NR }'
    }
    read -r one_med one_mean one_n < <(countdown_stats 1)
    read -r twenty_med twenty_mean twenty_n < <(countdown_stats 20)
    printf 'one median=%s mean=%s n=%s\ntwenty median=%s mean=%s n=%s\n' "$one_med" "$one_mean" "$one_n" \
        "$twenty_med" "$twenty_mean" "$twenty_n" >"$out/countdowns.txt"
    find "$out"/countdowns-1 "$out"/countdowns-20 -name 'cg.out.*' ! -name cg.out.150 -delete
    r=$(calc "$twenty_med / $one_med")
    row "tick with 20 countdowns against one (instructions, median of $twenty_n; means $twenty_mean / $one_mean)" \
        "$twenty_med" "$one_med (one countdown)" "$(fmt "%.3fx" "$r")" "≤ 1.2x" "$(yes_no "$r <= 1.2")"
}

if [ "$only" = countdowns ]; then
    run_countdowns
    echo
    echo "Vorlix countdowns, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores, Xvfb $display_1080 (1920x1080)"
    echo
    echo "| figure | measured | reference | ratio | goal | met? |"
    echo "| --- | --- | --- | --- | --- | --- |"
    printf '%s\n' "${rows[@]}"
    echo
    say "raw outputs: $out"
    exit 0
fi

# ---------------------------------------------------------------- start-up
say "start-up (12 + 10 alternated runs each)"
make_workdir startup_quiet false
make_workdir startup_reminder true
(cd "$out/startup_quiet" && DISPLAY=$display_1080 "$bin/bench_startup" 12 "$bin/bench_vorlix_main" "$bin/bench_minimal") \
    >"$out/startup.txt" 2>"$out/startup.log"
(cd "$out/startup_reminder" && DISPLAY=$display_1080 "$bin/bench_startup" 10 "$bin/bench_vorlix_main" "$bin/bench_minimal") \
    >"$out/startup-reminder.txt" 2>"$out/startup-reminder.log"
a=$(kv "$out/startup.txt" a_ms); b=$(kv "$out/startup.txt" b_ms); r=$(calc "$a / $b")
row "start-up, 1080p: process start to the bar exposed (median of 12, alternated; CPU start to exit)" \
    "$a ms (CPU $(kv "$out/startup.txt" a_cpu_ms) ms)" "$b ms (CPU $(kv "$out/startup.txt" b_cpu_ms) ms) (minimal label program)" \
    "$(fmt "%.2fx" "$r")" "≤ 1.25x" "$(yes_no "$r <= 1.25")"
a=$(kv "$out/startup-reminder.txt" a_ms); b=$(kv "$out/startup-reminder.txt" b_ms); r=$(calc "$a / $b")
row "start-up with the start reminder on (median of 10)" "$a ms (CPU $(kv "$out/startup-reminder.txt" a_cpu_ms) ms)" \
    "$b ms (CPU $(kv "$out/startup-reminder.txt" b_cpu_ms) ms)" \
    "$(fmt "%.2fx" "$r")" "≤ 1.5x" "$(yes_no "$r <= 1.5")"

# ---------------------------------------------------------------- start-up stages
# Nine starts of bench_stages with the start reminder off, five more that lay
# out the first text before anything else; the median of each stage.
say "start-up stages (9 + 5 runs)"
for i in $(seq 9); do
    (cd "$out/startup_quiet" && DISPLAY=$display_1080 "$bin/bench_stages") >"$out/stages-$i.txt" 2>>"$out/stages.log"
done
for i in $(seq 5); do
    (cd "$out/startup_quiet" && DISPLAY=$display_1080 "$bin/bench_stages" fonts-first) >"$out/stages-fonts-$i.txt" \
        2>>"$out/stages.log"
done
# stage_medians FILES...: "| stage | median ms |" rows in the order of the first file.
stage_medians() {
    awk '$1 == "stage" { name = $3; for (i = 4; i <= NF; ++i) name = name " " $i
                         if (!(name in seen)) { seen[name] = 1; order[++n] = name }
                         v[name, ++c[name]] = $2 }
         $1 == "total" { t[++tc] = $2 }
         function med(arr_name, k,    i, j, x, a) {
             for (i = 1; i <= k; ++i) a[i] = (arr_name == "" ? t[i] : v[arr_name, i])
             for (i = 2; i <= k; ++i) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; --j) a[j + 1] = a[j]; a[j + 1] = x }
             return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 }
         END { for (i = 2; i <= n; ++i) printf "| %s | %.2f |\n", order[i], med(order[i], c[order[i]])
               printf "| **main() to the bar'"'"'s first frame** | **%.2f** |\n", med("", tc) }' "$@"
}
stage_rows=$(stage_medians "$out"/stages-[0-9]*.txt)
font_row=$(stage_medians "$out"/stages-fonts-*.txt | grep 'fonts and CJK')

if [ "$only" = startup ]; then
    echo
    echo "Vorlix start-up, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores, Xvfb $display_1080 (1920x1080)"
    echo
    echo "| figure | measured | reference | ratio | goal | met? |"
    echo "| --- | --- | --- | --- | --- | --- |"
    printf '%s\n' "${rows[@]}"
    echo
    echo "| stage (ms since the previous mark, median of 9) | ms |"
    echo "| --- | --- |"
    printf '%s\n' "$stage_rows"
    echo
    echo "| measured alone, first thing after the application (median of 5) | ms |"
    echo "| --- | --- |"
    printf '%s\n' "$font_row"
    echo
    say "raw outputs: $out"
    exit 0
fi

# ---------------------------------------------------------------- idle cost, with the callgrind run beside it
say "idle cost (60 s, program and conky side by side) with the callgrind run beside it"
make_workdir idle false
(cd "$out/idle" && DISPLAY=$display_1080 exec "$build/vorlix") >"$out/idle-vorlix.log" 2>&1 &
vorlix_pid=$!
pids+=("$vorlix_pid")
DISPLAY=$display_1080 BENCH_TARGET_EPOCH=$target_epoch BENCH_CONKY_LUA="$here/conky/countdown.lua" \
    conky -c "$here/conky/countdown.conf" >"$out/idle-conky.log" 2>&1 &
conky_pid=$!
pids+=("$conky_pid")
DISPLAY=$display_1080 BENCH_TARGET_EPOCH=$target_epoch "$bin/bench_minimal" --tick >"$out/idle-minimal.log" 2>&1 &
floor_pid=$!
pids+=("$floor_pid")
# The same program with a 1000 px bar, on the other screen so that the two bars
# do not overlap.
make_workdir idle_tall false
printf 'SmallWindow_height=1000\n' >>"$out/idle_tall/config.ini"
(cd "$out/idle_tall" && DISPLAY=$display_2160 exec "$build/vorlix") >"$out/idle-tall.log" 2>&1 &
tall_pid=$!
pids+=("$tall_pid")

mkdir -p "$out/callgrind"
(cd "$out/callgrind" && DISPLAY=$display_1080 valgrind --tool=callgrind --collect-atstart=no --dump-instr=no \
    --dump-line=no --callgrind-out-file="$out/callgrind/cg.out" "$bin/bench_instructions" callgrind) \
    >"$out/callgrind.txt" 2>"$out/callgrind.log" &
callgrind_pid=$!
pids+=("$callgrind_pid")

# cpu_ticks PID: user + system clock ticks of the whole process so far.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# cpu_ns PID: nanoseconds on a CPU of all its threads (finer than the ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }

sleep 5
for pid in "$vorlix_pid" "$conky_pid" "$floor_pid"; do
    kill -0 "$pid" 2>/dev/null || { say "an idle process died early; see $out/idle-*.log"; exit 1; }
done
t0=$(date +%s.%N)
v0=$(cpu_ticks "$vorlix_pid"); c0=$(cpu_ticks "$conky_pid"); f0=$(cpu_ticks "$floor_pid")
vn0=$(cpu_ns "$vorlix_pid"); cn0=$(cpu_ns "$conky_pid"); fn0=$(cpu_ns "$floor_pid"); tn0=$(cpu_ns "$tall_pid")
sleep 60
v1=$(cpu_ticks "$vorlix_pid"); c1=$(cpu_ticks "$conky_pid"); f1=$(cpu_ticks "$floor_pid")
vn1=$(cpu_ns "$vorlix_pid"); cn1=$(cpu_ns "$conky_pid"); fn1=$(cpu_ns "$floor_pid"); tn1=$(cpu_ns "$tall_pid")
t1=$(date +%s.%N)
DISPLAY=$display_1080 import -window root -crop 1920x320+0+0 "$out/idle-screen.png" 2>/dev/null || true
kill "$vorlix_pid" "$conky_pid" "$floor_pid" "$tall_pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
elapsed=$(calc "$t1 - $t0")
v_pct=$(fmt "%.3f" "($v1 - $v0) / $hz / $elapsed * 100")
c_pct=$(fmt "%.3f" "($c1 - $c0) / $hz / $elapsed * 100")
v_pct_ns=$(fmt "%.3f" "($vn1 - $vn0) / 1e9 / $elapsed * 100")
c_pct_ns=$(fmt "%.3f" "($cn1 - $cn0) / 1e9 / $elapsed * 100")
f_pct=$(fmt "%.3f" "($f1 - $f0) / $hz / $elapsed * 100")
f_pct_ns=$(fmt "%.3f" "($fn1 - $fn0) / 1e9 / $elapsed * 100")
printf 'elapsed_s=%s hz=%s vorlix_ticks=%s conky_ticks=%s floor_ticks=%s vorlix_pct=%s conky_pct=%s floor_pct=%s vorlix_pct_schedstat=%s conky_pct_schedstat=%s floor_pct_schedstat=%s\n' \
    "$elapsed" "$hz" "$((v1 - v0))" "$((c1 - c0))" "$((f1 - f0))" "$v_pct" "$c_pct" "$f_pct" "$v_pct_ns" "$c_pct_ns" "$f_pct_ns" >"$out/idle.txt"
# The ratios use schedstat: utime+stime counts 10 ms clock ticks, four to six
# in this minute for each of these processes, too few for a ratio.
r=$(calc "$v_pct_ns / $c_pct_ns")
row "idle cost, 60 s ticking with the bar visible (schedstat; utime+stime)" "$v_pct_ns % of a core ($v_pct %)" \
    "$c_pct_ns % of a core ($c_pct %) (conky, same countdown)" "$(fmt "%.3fx" "$r")" "≤ 1x" "$(yes_no "$r <= 1")"
t_pct_ns=$(fmt "%.3f" "($tn1 - $tn0) / 1e9 / $elapsed * 100")
r=$(calc "$t_pct_ns / $v_pct_ns")
row "idle cost of a 1000 px bar, same 60 s (schedstat)" "$t_pct_ns % of a core" "$v_pct_ns % of a core (the 50 px bar)" \
    "$(fmt "%.2fx" "$r")" "≤ 1.5x" "$(yes_no "$r <= 1.5")"
row "idle floor: a bare Qt label changing its text once a second, same 60 s (schedstat; utime+stime)" \
    "$f_pct_ns % of a core ($f_pct %)" "$c_pct_ns % of a core ($c_pct %) (conky)" "$(fmt "%.3fx" "$f_pct_ns / $c_pct_ns")" \
    "report" "–"
row "idle cost of the 50 px bar against the bare Qt label, same 60 s (schedstat)" "$v_pct_ns % of a core" \
    "$f_pct_ns % of a core (bare label)" "$(fmt "%.3fx" "$v_pct_ns / $f_pct_ns")" "report" "–"

say "waiting for the callgrind run"
wait "$callgrind_pid" || { say "callgrind run failed; see $out/callgrind.log"; exit 1; }

# dump_stats LABEL: "median mean count" of the instruction totals of the dumps with that label.
dump_stats() {
    grep -l "Client Request: $1\$" "$out"/callgrind/cg.out.* | xargs grep -h '^summary:' | awk '{ print $2 }' | sort -n |
        awk '{ v[NR] = $1; s += $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%d %d %d\n", m, s / NR, NR }'
}
read -r tick_med tick_mean tick_n < <(dump_stats tick)
read -r paint_med paint_mean paint_n < <(dump_stats repaint)
read -r scan_med scan_mean scan_n < <(dump_stats scan)
read -r ref_med ref_mean ref_n < <(dump_stats reference)
printf 'tick median=%s mean=%s n=%s\nrepaint median=%s mean=%s n=%s\nscan median=%s mean=%s n=%s\nreference median=%s mean=%s n=%s\n' \
    "$tick_med" "$tick_mean" "$tick_n" "$paint_med" "$paint_mean" "$paint_n" "$scan_med" "$scan_mean" "$scan_n" \
    "$ref_med" "$ref_mean" "$ref_n" >"$out/instructions.txt"
# Keep one tick and one repaint dump (for callgrind_annotate) and drop the other 2000.
find "$out/callgrind" -name 'cg.out.*' ! -name cg.out.501 ! -name cg.out.502 -delete
row "tick: instructions of one \`tick\`, bar visible (median of $tick_n; mean $tick_mean)" "$tick_med" "–" "–" "< 200 000" \
    "$(yes_no "$tick_med < 200000")"
row "tick's repaint of the bar (median of $paint_n)" "$paint_med" "–" "–" "report" "–"

run_countdowns

# ---------------------------------------------------------------- reminder frames
for size in 1080 2160; do
    say "reminder frames at ${size}p"
    display_var=display_$size
    DISPLAY=${!display_var} "$bin/bench_reminder" 4 >"$out/frames-$size.txt" 2>"$out/frames-$size.log" \
        || { say "bench_reminder failed; see $out/frames-$size.log"; exit 1; }
done
f=$out/frames-1080.txt
fps=$(kv "$f" warm_fps); gap=$(kv "$f" warm_worst_gap_ms); r=$(calc "$fps / 60")
row "reminder frames, 1080p: frames in the 1250 ms sweep (median of 3 warm sweeps), longest gap (worst)" \
    "$(kv "$f" warm_frames) frames = $fps fps, longest gap $gap ms" "60 Hz" "$(fmt "%.2f" "$r")" \
    "≥ 0.9 and gap < 50 ms" "$(yes_no "$r >= 0.9 && $gap < 50")"
row "reminder frames, 1080p, first (cold) sweep" \
    "$(kv "$f" cold_frames) frames = $(kv "$f" cold_fps) fps, longest gap $(kv "$f" cold_max_gap_ms) ms, first frame after $(kv "$f" cold_first_frame_ms) ms" \
    "60 Hz" "$(fmt "%.2f" "$(kv "$f" cold_fps) / 60")" "report" "–"
f=$out/frames-2160.txt
row "reminder frames, 2160p (median of 3 warm sweeps), longest gap (worst)" \
    "$(kv "$f" warm_frames) frames = $(kv "$f" warm_fps) fps, longest gap $(kv "$f" warm_worst_gap_ms) ms" "60 Hz" \
    "$(fmt "%.2f" "$(kv "$f" warm_fps) / 60")" "report" "–"
row "reminder frames, 2160p, first (cold) sweep" \
    "$(kv "$f" cold_frames) frames = $(kv "$f" cold_fps) fps, longest gap $(kv "$f" cold_max_gap_ms) ms, first frame after $(kv "$f" cold_first_frame_ms) ms" \
    "60 Hz" "$(fmt "%.2f" "$(kv "$f" cold_fps) / 60")" "report" "–"

# ---------------------------------------------------------------- the wall clock
say "the bar against the wall clock (60 s) and reminders after their listed second"
DISPLAY=$display_1080 "$bin/bench_clock" bar 60 >"$out/clock-bar.txt" 2>"$out/clock-bar.log"
f=$out/clock-bar.txt
row "bar against the wall clock: its new text on screen after each second (median, worst of 60 s)" \
    "$(kv "$f" late_median_ms) ms, worst $(kv "$f" late_max_ms) ms" "the wall-clock second" "–" "≤ 20 ms" \
    "$(yes_no "$(kv "$f" late_max_ms) <= 20")"
row "seconds shown once each over a minute (repeated or skipped)" "$(kv "$f" changes) changes, $(kv "$f" repeats_or_skips) repeated or skipped" \
    "$(kv "$f" seconds) s" "–" "every second once" "$(yes_no "$(kv "$f" repeats_or_skips) == 0")"
for size in 1080 2160; do
    display_var=display_$size
    DISPLAY=${!display_var} "$bin/bench_clock" reminder 4 >"$out/clock-reminder-$size.txt" 2>"$out/clock-reminder-$size.log"
    f=$out/clock-reminder-$size.txt
    cold=$(grep '^reminder 1 ' "$f" | grep -o 'ms=[0-9-]*' | cut -d= -f2)
    row "reminder at ${size}p: first frame after its listed second, cold (first reminder of the process)" "$cold ms" \
        "the listed second" "–" "≤ 100 ms" "$(yes_no "$cold >= 0 && $cold <= 100")"
    warm=$(grep -E '^reminder [234] ' "$f" | grep -o 'ms=[0-9-]*' | cut -d= -f2 | sort -n | tail -1)
    row "reminder at ${size}p: the same, warm (worst of reminders 2 to 4)" "$warm ms" \
        "the listed second" "–" "≤ 100 ms" "$(yes_no "$warm >= 0 && $warm <= 100")"
done
DISPLAY=$display_1080 "$bin/bench_clock" pixels >"$out/clock-pixels.txt" 2>"$out/clock-pixels.log" || true
row "bar after a digits-only repaint against a whole repaint (heights 50, 200, 1000; zh, en)" \
    "$(grep -c 'equal=1' "$out/clock-pixels.txt") of 6 identical" "the backing store after a whole repaint" "–" "6 of 6" \
    "$(yes_no "$(kv "$out/clock-pixels.txt" failures) == 0")"

# ---------------------------------------------------------------- a keystroke
say "a keystroke (200 alternated)"
QT_QPA_PLATFORM=offscreen "$bin/bench_keystroke" 200 >"$out/keystroke.txt" 2>"$out/keystroke.log"
r=$(kv "$out/keystroke.txt" ratio)
row "a keystroke: textChanged to the end of its save (median of 200)" "$(kv "$out/keystroke.txt" keystroke_us) µs" \
    "$(kv "$out/keystroke.txt" bare_us) µs (bare QSettings write, 17 keys)" "${r}x" "≤ 3x" "$(yes_no "$r <= 3")"

# ---------------------------------------------------------------- an edit of the reminder times
say "an edit of the reminder times (100 alternated)"
QT_QPA_PLATFORM=offscreen "$bin/bench_timelist_edit" 100 >"$out/timelist-edit.txt" 2>"$out/timelist-edit.log"
r=$(kv "$out/timelist-edit.txt" ratio)
row "an edit of the reminder times: \"添加\" and \"删除\", each with its checks for another writer (median of 100)" \
    "$(kv "$out/timelist-edit.txt" edit_us) µs" "$(kv "$out/timelist-edit.txt" bare_us) µs (two bare write_file_whole)" \
    "${r}x" "report" "–"
row "the look for a program writing timelist, $(kv "$out/timelist-edit.txt" processes) processes (median of 100)" \
    "$(kv "$out/timelist-edit.txt" writer_look_us) µs" "–" "–" "report" "–"

# ---------------------------------------------------------------- a check of the settings password
say "a check of the settings password (9 alternated)"
"$bin/bench_lock_check" 9 >"$out/lock-check.txt" 2>"$out/lock-check.log"
f=$out/lock-check.txt
row "a check of the settings password: PBKDF2-HMAC-SHA256, $(kv "$f" iterations) iterations (median of 9)" \
    "$(kv "$f" check_ms) ms" "$(kv "$f" rounds_ms) ms (the same HMAC rounds made directly)" "$(kv "$f" ratio)x" \
    "about 100 ms, ≤ 1.5x" "$(yes_no "$(kv "$f" ratio) <= 1.5 && $(kv "$f" check_ms) >= 50 && $(kv "$f" check_ms) <= 200")"
row "a wrong password against a right one" "$(kv "$f" wrong_ms) ms" "$(kv "$f" check_ms) ms" "$(kv "$f" wrong_ratio)x" \
    "≈ 1x" "$(yes_no "$(kv "$f" wrong_ratio) >= 0.8 && $(kv "$f" wrong_ratio) <= 1.25")"

# ---------------------------------------------------------------- memory
# peak_kib PID: VmHWM in KiB.
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
mib() { fmt "%.1f" "$1 / 1024"; }
for size in 1080 2160; do
    say "memory at ${size}p"
    display_var=display_$size
    make_workdir "memory_idle_$size" false
    make_workdir "memory_reminder_$size" true
    DISPLAY=${!display_var} "$bin/bench_minimal" >"$out/memory-minimal-$size.log" 2>&1 &
    min_pid=$!
    (cd "$out/memory_idle_$size" && DISPLAY=${!display_var} exec "$build/vorlix") >"$out/memory-idle-$size.log" 2>&1 &
    idle_pid=$!
    (cd "$out/memory_reminder_$size" && DISPLAY=${!display_var} exec "$build/vorlix") >"$out/memory-reminder-$size.log" 2>&1 &
    rem_pid=$!
    pids+=("$min_pid" "$idle_pid" "$rem_pid")
    # The start reminder: 1250 ms sweep, 3000 ms page, 1000 ms fade.
    sleep 7
    printf 'minimal_kib=%s idle_kib=%s reminder_kib=%s\n' "$(peak_kib "$min_pid")" "$(peak_kib "$idle_pid")" \
        "$(peak_kib "$rem_pid")" >"$out/memory-$size.txt"
    kill "$min_pid" "$idle_pid" "$rem_pid" 2>/dev/null || true
done
f=$out/memory-1080.txt
m=$(kv "$f" minimal_kib); i=$(kv "$f" idle_kib); rr=$(kv "$f" reminder_kib); r=$(calc "$i / $m")
row "memory, 1080p: peak RSS after start, idle" "$(mib "$i") MiB" "$(mib "$m") MiB (minimal label program)" \
    "$(fmt "%.2fx" "$r")" "≤ 1.5x" "$(yes_no "$r <= 1.5")"
row "memory, 1080p: peak RSS through the start reminder" "$(mib "$rr") MiB" "$(mib "$m") MiB" "$(fmt "%.2fx" "$rr / $m")" "report" "–"
f=$out/memory-2160.txt
m=$(kv "$f" minimal_kib); i=$(kv "$f" idle_kib); rr=$(kv "$f" reminder_kib)
row "memory, 2160p: peak RSS after start, idle" "$(mib "$i") MiB" "$(mib "$m") MiB" "$(fmt "%.2fx" "$i / $m")" "report" "–"
row "memory, 2160p: peak RSS through the start reminder" "$(mib "$rr") MiB" "$(mib "$m") MiB" "$(fmt "%.2fx" "$rr / $m")" "report" "–"

# ---------------------------------------------------------------- language scan
say "language scan"
DISPLAY=$display_1080 "$bin/bench_instructions" time >"$out/scan-time.txt" 2>"$out/scan-time.log"
entries=$(kv "$out/callgrind.txt" language_entries)
row "language scan: \`fill_language_combo\`, $entries entries, empty lang (instructions, median of $scan_n)" "$scan_med" \
    "$ref_med (plain loop of $entries QFile::exists)" "$(fmt "%.2fx" "$scan_med / $ref_med")" "report" "–"
row "language scan, time (median of 200, alternated)" "$(kv "$out/scan-time.txt" scan_us) µs" \
    "$(kv "$out/scan-time.txt" plain_us) µs (plain loop)" "$(kv "$out/scan-time.txt" ratio)x" "report" "–"

# ---------------------------------------------------------------- table
echo
echo "Vorlix benchmarks, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores, Qt $(kv "$out/callgrind.txt" qt), Xvfb $display_1080 (1920x1080) and $display_2160 (3840x2160)"
echo
echo "| figure | measured | reference | ratio | goal | met? |"
echo "| --- | --- | --- | --- | --- | --- |"
printf '%s\n' "${rows[@]}"
echo
echo "| start-up stage (ms since the previous mark, median of 9) | ms |"
echo "| --- | --- |"
printf '%s\n' "$stage_rows" "$font_row"
echo
echo "Raw outputs: $out"
