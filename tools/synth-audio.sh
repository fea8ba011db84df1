#!/usr/bin/env bash
# Regenerates the game's sounds and its background tune in assets/Audio/ with
# sox, so that they stay small and need no recording: 22.05 kHz mono, sounds
# as 16-bit WAV, the tune as Ogg Vorbis. The results are committed; run this
# only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/Audio
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
format=(-r 22050 -c 1 -b 16)

# A short, soft click for every button.
sox -n "${format[@]}" "$out/Button.wav" synth 0.06 sine 1500 fade q 0.002 0.06 0.05 gain -8

# Two rising bell-like notes for a collected diamond.
sox -n "${format[@]}" "$work/d1.wav" synth 0.09 sine 1318.5 synth 0.09 sine mix 2637 fade q 0.003 0.09 0.06 gain -9
sox -n "${format[@]}" "$work/d2.wav" synth 0.22 sine 1975.5 synth 0.22 sine mix 3951 fade q 0.003 0.22 0.18 gain -9
sox "$work/d1.wav" "$work/d2.wav" "$out/Diamond.wav"

# A short metallic click for a belt end snapping into its buckle: a high
# tick over a lower knock.
sox -n "${format[@]}" "$work/c1.wav" synth 0.035 square 2400 fade q 0.001 0.035 0.03 gain -16
sox -n "${format[@]}" "$work/c2.wav" synth 0.05 sine 780 fade q 0.001 0.05 0.045 gain -10
sox -m "$work/c1.wav" "$work/c2.wav" "$out/Click.wav" norm -6

# A dull thud for cargo or a dummy hitting something: low, quickly damped.
sox -n "${format[@]}" "$work/t1.wav" synth 0.22 sine 95:48 fade q 0.002 0.22 0.2 gain -4
sox -n "${format[@]}" "$work/t2.wav" synth 0.08 brownnoise fade q 0.001 0.08 0.07 lowpass 500 gain -6
sox -m "$work/t1.wav" "$work/t2.wav" "$out/Thud.wav" norm -3

# Tyres skidding at the hard brake: filtered noise with a squeal that falls.
sox -n "${format[@]}" "$work/s1.wav" synth 1.2 pinknoise bandpass 1400 600 tremolo 23 30 fade q 0.02 1.2 0.5 gain -14
sox -n "${format[@]}" "$work/s2.wav" synth 1.2 sawtooth 1150:820 lowpass 2500 tremolo 17 40 fade q 0.04 1.2 0.6 gain -24
sox -m "$work/s1.wav" "$work/s2.wav" "$out/Skid.wav" norm -6

# A falling, muffled "wah" for a lost level.
sox -n "${format[@]}" "$out/Fail.wav" synth 0.7 square 392:196 gain -14 lowpass 1200 tremolo 6 40 fade q 0.01 0.7 0.3

# The background tune: four bars at 120 beats a minute (8 s), a plucked melody
# in eighths over a bass in quarters: C, Am, F, G, back to C on the loop.
# Notes are semitones from A4; every note fades in and out so the loop is seamless.
note() {  # file, seconds, semitones, gain
    sox -n "${format[@]}" "$1" synth "$2" pluck "%$3" fade q 0.005 "$2" 0.04 gain "$4"
}
melody=(-5 -2 0 -2 -5 -2 3 -2
        0 3 5 3 0 -2 -5 -2
        -4 0 3 0 -2 0 -4 -5
        -7 -2 2 -2 -7 -5 -7 -9)
bass=(-21 -26 -21 -26
      -24 -31 -24 -31
      -28 -21 -28 -21
      -26 -19 -26 -19)
parts=()
for i in "${!melody[@]}"; do
    note "$work/m$i.wav" 0.25 "${melody[$i]}" -6
    parts+=("$work/m$i.wav")
done
sox "${parts[@]}" "$work/melody.wav"
parts=()
for i in "${!bass[@]}"; do
    note "$work/b$i.wav" 0.5 "${bass[$i]}" -4
    parts+=("$work/b$i.wav")
done
sox "${parts[@]}" "$work/bass.wav"
sox -m "$work/melody.wav" "$work/bass.wav" -C 0 "$out/BGM.ogg" norm -4

ls -l "$out"
