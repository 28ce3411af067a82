"""The game's hymn: an original, solemn march in F major, about a minute long.

Brass lead over held horn chords, a bass on the strong beats and a soft timpani.
"""
import numpy as np

from soundkit import (RATE, adsr, band, fade, fm, hall, midi_hz, noise, normalize, partials,
                      place, times)

BPM = 76
BEAT = 60.0 / BPM

# Notes as MIDI numbers (F4 = 65); None is a rest; lengths in beats.
F3, G3, A3, Bb3, C4, D4, E4, F4, G4, A4, Bb4, C5, D5, E5, F5, G5 = (
    53, 55, 57, 58, 60, 62, 64, 65, 67, 69, 70, 72, 74, 76, 77, 79)

MELODY = [
    # two bars of introduction: the chords alone
    [(None, 4)],
    [(None, 4)],
    # first phrase, ends open on the dominant
    [(A4, 1.5), (Bb4, 0.5), (C5, 1), (F4, 1)],
    [(D5, 1.5), (C5, 0.5), (Bb4, 1), (A4, 1)],
    [(G4, 1.5), (A4, 0.5), (Bb4, 1), (G4, 1)],
    [(C5, 3), (None, 1)],
    # its answer, closes at home
    [(A4, 1.5), (Bb4, 0.5), (C5, 1), (F5, 1)],
    [(E5, 1.5), (D5, 0.5), (C5, 1), (Bb4, 1)],
    [(A4, 1), (C5, 1), (G4, 1.5), (E4, 0.5)],
    [(F4, 3), (None, 1)],
    # the middle: darker chords, repeated notes
    [(D5, 1.5), (D5, 0.5), (D5, 1), (C5, 1)],
    [(Bb4, 1.5), (A4, 0.5), (G4, 2)],
    [(C5, 1.5), (C5, 0.5), (C5, 1), (Bb4, 1)],
    [(A4, 1.5), (G4, 0.5), (F4, 1), (E4, 1)],
    # the rise to the top and the final cadence
    [(F4, 1), (A4, 1), (C5, 1), (F5, 1)],
    [(G5, 1.5), (F5, 0.5), (E5, 1), (D5, 1)],
    [(C5, 1.5), (D5, 0.5), (Bb4, 1), (G4, 1)],
    [(F4, 4)],
    [(None, 4)],
]

# One chord a beat: (bass root, chord tones for the horns).
CHORDS = {
    "F": (41, (F3, A3, C4)), "F/C": (36, (F3, A3, C4)), "C": (36, (G3, C4, E4)),
    "C7": (36, (G3, Bb3, E4)), "Bb": (46, (F3, Bb3, D4)), "Gm": (43, (G3, Bb3, D4)),
    "Gm7": (43, (F3, Bb3, D4)), "Dm": (38, (F3, A3, D4)), "Am": (45, (E4 - 12, A3, C4)),
}
HARMONY = [
    "F F F F", "C C C7 C7",
    "F F F F", "Bb Bb Bb F", "Gm Gm C7 C7", "F/C F/C C C",
    "F F F Dm", "C C Am Gm", "F F C7 C7", "F F F F",
    "Dm Dm Bb F", "Gm Gm Gm Gm", "Am Am F C7", "F F Dm C",
    "F F F F", "Gm7 Gm7 C C", "F F Gm C7", "F F F F", "F F F F",
]


# Loudness of the lead per bar: the middle is held back, the last phrase is full.
DYNAMICS = [1.0] * 2 + [0.85] * 8 + [0.7] * 4 + [1.0] * 5


def brass(note, beats):
    """FM brass: the brightness follows the loudness, vibrato comes in late."""
    seconds = beats * BEAT * 0.96
    n = len(times(seconds))
    env = adsr(n, 0.05, 0.35, 0.78, 0.09)
    t = times(seconds)
    vibrato = 0.5 * np.clip((t - 0.35) / 0.3, 0, 1) * np.sin(2 * np.pi * 5.2 * t)
    f = midi_hz(note)
    tone = fm(f, seconds, 1.0, 3.0, env, env, phase_mod=vibrato)
    tone += 0.22 * fm(f * 2, seconds, 1.0, 2.0, env, env)
    return tone * env * 0.5


def horn(note, seconds):
    """A soft held chord voice, two slightly detuned copies for width."""
    n = len(times(seconds))
    env = adsr(n, 0.12, 0.6, 0.85, 0.15)
    amps = (1.0, 0.45, 0.22, 0.1, 0.05)
    f = midi_hz(note)
    return (partials(f, seconds, amps, 3) + partials(f, seconds, amps, -3)) * env * 0.5


def bass(note, seconds):
    n = len(times(seconds))
    env = adsr(n, 0.03, 0.5, 0.55, 0.12)
    return partials(midi_hz(note), seconds, (1.0, 0.55, 0.3, 0.12)) * env


def timpani(note, strength):
    seconds = 1.2
    t = times(seconds)
    f = midi_hz(note) * (1 + 0.06 * np.exp(-t / 0.05))
    body = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.45)
    body += 0.4 * np.sin(2 * np.pi * np.cumsum(f * 1.5) / RATE) * np.exp(-t / 0.25)
    hit = band(noise(seconds), 60, 900) * np.exp(-t / 0.03) * 0.5
    return (body + hit) * strength


def stems():
    """The four parts, unmixed: lead, chords, bass, timpani."""
    bars = len(MELODY)
    total = bars * 4 * BEAT + 2.5
    lead, chords, low, drums = (np.zeros(len(times(total))) for _ in range(4))

    for bar, notes in enumerate(MELODY):
        at = bar * 4 * BEAT
        for note, beats in notes:
            if note is not None:
                place(lead, brass(note, beats) * DYNAMICS[bar], at)
            at += beats * BEAT

    for bar, line in enumerate(HARMONY):
        names = line.split()
        final = bar == len(HARMONY) - 1
        for beat, name in enumerate(names):
            if beat > 0 and names[beat - 1] == name:
                continue
            # hold the chord until it changes or the bar ends
            length = 1
            while beat + length < 4 and names[beat + length] == name:
                length += 1
            seconds = length * BEAT + (2.0 if final else 0.08)
            root, tones = CHORDS[name]
            start = (bar * 4 + beat) * BEAT
            level = 1.8 if bar < 2 else 1.0  # the introduction has the chords alone
            for tone in tones:
                place(chords, horn(tone, seconds) * level, start)
            place(low, bass(root, seconds if final else min(seconds, 2 * BEAT)), start)
        # march pulse: the bass steps to the fifth on beat 3 when the chord holds all bar
        if len(set(names)) == 1 and bar not in (len(HARMONY) - 2, len(HARMONY) - 1):
            root = CHORDS[names[0]][0]
            place(low, bass(root + 7 if root < 40 else root - 5, BEAT * 1.8), (bar * 4 + 2) * BEAT)
        strength = 0.9 if bar in (0, 14, 17) else 0.55
        place(drums, timpani(CHORDS[names[0]][0] % 12 + 36, strength), bar * 4 * BEAT)
        if bar >= 14:
            place(drums, timpani(CHORDS[names[2]][0] % 12 + 36, 0.35), (bar * 4 + 2) * BEAT)

    return lead, chords, low, drums


def render():
    lead, chords, low, drums = stems()
    mix = 1.0 * lead + 0.13 * chords + 0.22 * low + 0.45 * drums
    mix = hall(mix, seconds=2.2, decay=0.6, wet=0.25)
    mix = fade(mix, 2.0, 3.5)
    return normalize(mix)
