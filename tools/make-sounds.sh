#!/usr/bin/env bash
# Makes the game's sounds in resources/Sounds/ with sox: short, soft effects and two music
# loops that repeat without a gap. Made as mono, 22050 Hz, 16-bit samples and stored as IMA
# ADPCM WAV, a quarter of the bytes, which SDL decodes itself (a "fact" chunk keeps each
# sound's exact length, so the loops still wrap without a gap). Deterministic: the same script
# always writes the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
shipped=resources/Sounds
mkdir -p "$shipped"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every sound is made here first, then encoded into the shipped folder.
out=$work/pcm
mkdir -p "$out"

fmt=(-r 22050 -c 1 -b 16)
# Repeatable random numbers and no dither, so the output is the same on every run.
sox() { command sox -R -D "$@"; }

# The frequency in Hz of a note given as semitones from A4 (440 Hz).
hz() { awk -v s="$1" 'BEGIN { printf "%.2f", 440 * 2 ^ (s / 12) }'; }

# note FILE SECONDS SEMITONES VOLUME: a soft plucked note that fades to silence by its end,
# so notes can follow each other (and a loop can wrap) without clicks.
note() {
  sox -n "${fmt[@]}" "$1" synth "$2" pluck "$(hz "$3")" sine "$(hz $(($3 + 12)))" remix 1v0.8,2v0.2 lowpass 2500 \
    fade q 0.005 "$2" "$(awk -v d="$2" 'BEGIN { print d * 0.9 }')" vol "$4"
}

# The pop: a click under 80 ms, a quick falling blip.
sox -n "${fmt[@]}" "$out/pop.wav" synth 0.045 sine 1500-600 fade q 0.002 0.045 0.04 vol 0.6

# The ting: a bright bell, a high partial mix with a ringing decay.
sox -n "${fmt[@]}" "$work/ting.wav" synth 0.6 sine "$(hz 27)" sine "$(hz 34)" sine "$(hz 39)" \
  remix 1v0.6,2v0.25,3v0.15
sox "$work/ting.wav" "$out/ting.wav" fade q 0.003 0.6 0.57 vol 0.7

# Win: a rising three-note phrase (C, E, G), the last one held.
note "$work/w1.wav" 0.14 3 0.7
note "$work/w2.wav" 0.14 7 0.7
note "$work/w3.wav" 0.40 10 0.7
sox "$work/w1.wav" "$work/w2.wav" "$work/w3.wav" "$out/win.wav"

# Lose: a falling two-note phrase (G down to E flat), the second one held.
note "$work/l1.wav" 0.22 -2 0.7
note "$work/l2.wav" 0.50 -6 0.7
sox "$work/l1.wav" "$work/l2.wav" "$out/lose.wav"

# loop FILE SECONDS_PER_NOTE VOLUME SEMITONES...: notes one after another; every note lasts a
# whole number of samples, so the loop is exactly as long as its notes and wraps seamlessly.
loop() {
  local file=$1 step=$2 volume=$3
  shift 3
  local parts=() i=0
  for s in "$@"; do
    note "$work/n$i.wav" "$step" "$s" "$volume"
    parts+=("$work/n$i.wav")
    i=$((i + 1))
  done
  sox "${parts[@]}" "$file"
}

# Home music: C, A minor, F, G, each chord arpeggiated up and down (32 notes x 0.3 s).
loop "$out/bg.wav" 0.3 0.35 \
  -9 -5 -2 3 7 3 -2 -5 \
  -12 -9 -5 0 3 0 -5 -9 \
  -16 -12 -9 -4 0 -4 -9 -12 \
  -14 -10 -7 -2 2 -2 -7 -10

# Game music: A minor, F, C, G, livelier (48 notes x 0.2 s).
loop "$out/game.wav" 0.2 0.3 \
  -12 -9 -5 0 -5 -9 -12 -9 -5 0 3 0 \
  -16 -12 -9 -4 -9 -12 -16 -12 -9 -4 0 -4 \
  -21 -17 -14 -9 -14 -17 -21 -17 -14 -9 -5 -9 \
  -14 -10 -7 -2 -7 -10 -14 -10 -7 -2 2 -2

for made in "$out"/*.wav; do
  sox "$made" -e ima-adpcm "$shipped/$(basename "$made")"
done
