#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Synthesises the two reminder sounds with sox:
#
#   sound/countdown.wav  two quick rising beeps, played with every flash of the
#                        corner blocks
#   sound/heartbeat.wav  a low "lub-dub", played with every other flash when the
#                        target is close
#
# Both are 44.1 kHz, 16-bit, mono PCM WAV, which QSoundEffect plays everywhere.
# The WAVs are kept in the repository; the build never runs this script.
# Needs: sox.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if ! command -v sox >/dev/null 2>&1; then
    echo "make_sounds.sh: 'sox' not found (install the sox package)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# No dither (-D) and sox's fixed random seed (-R): the tones stay clean and
# every run writes the same bytes.
sx() { sox -D -R -V1 "$@"; }
fmt=(-r 44100 -b 16 -c 1 -e signed-integer)

tone() { # out seconds synth-args... (the rest are effects)
    local out="$1" len="$2"; shift 2
    sx "${fmt[@]}" -n "$work/$out" synth "$len" "$@"
}
silence() { # out seconds
    sx "${fmt[@]}" -n "$work/$1" trim 0 "$2"
}

# --- countdown: C6 then E6, 110 ms each with soft edges so nothing clicks ---
tone beep1.wav 0.11 sine 1046.5 vol 0.55 fade q 0.006 0.11 0.035
tone beep1h.wav 0.11 sine 2093 vol 0.12 fade q 0.006 0.11 0.035
sx -m "$work/beep1.wav" "$work/beep1h.wav" "$work/b1.wav"
tone beep2.wav 0.11 sine 1318.5 vol 0.55 fade q 0.006 0.11 0.035
tone beep2h.wav 0.11 sine 2637 vol 0.12 fade q 0.006 0.11 0.035
sx -m "$work/beep2.wav" "$work/beep2h.wav" "$work/b2.wav"
silence gap.wav 0.07
silence tail.wav 0.11
sx "$work/b1.wav" "$work/gap.wav" "$work/b2.wav" "$work/tail.wav" \
    "${fmt[@]}" "$here/countdown.wav" gain -n -3

# --- heartbeat: two thumps whose pitch drops as they die away ---
# The body sits at 50-70 Hz; a quiet octave above lets small speakers,
# which cannot reproduce the fundamental, still carry the beat.
thump() { # out seconds from:to volume
    tone "$1.f.wav" "$2" sine "$3" vol "$4" fade t 0.006 "$2" "$(echo "$2" | awk '{print $1 - 0.006}')"
    local hi
    hi="$(echo "$3" | awk -F: '{print $1 * 2 ":" $2 * 2}')"
    tone "$1.h.wav" "$2" sine "$hi" vol "$(echo "$4" | awk '{print $1 * 0.3}')" \
        fade t 0.006 "$2" "$(echo "$2" | awk '{print $1 - 0.006}')"
    sx -m "$work/$1.f.wav" "$work/$1.h.wav" "$work/$1" lowpass 400
}
thump lub.wav 0.13 75:52 0.9
thump dub.wav 0.11 68:50 0.7
silence beat-gap.wav 0.10
silence beat-tail.wav 0.26
sx "$work/lub.wav" "$work/beat-gap.wav" "$work/dub.wav" "$work/beat-tail.wav" \
    "${fmt[@]}" "$here/heartbeat.wav" gain -n -1

echo "make_sounds.sh: sounds regenerated"
