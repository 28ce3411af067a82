#!/usr/bin/python3
"""Synthesizes the game's sounds into assets/audio/ (16-bit PCM WAV, mono, 22050 Hz).

Run from anywhere: /usr/bin/python3 assets/src/make_sounds.py
"""
import os
import sys

import numpy as np

sys.dont_write_bytecode = True  # leave no cache folder next to the scripts
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hymn  # noqa: E402
from soundkit import (RATE, band, fade, fm, hall, midi_hz, noise, normalize, place,  # noqa: E402
                      times, write_wav)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "audio")


def bell(freq, seconds, decay, ratio=3.5, index=2.0):
    """An FM bell: inharmonic partials whose brightness dies away faster than the tone."""
    t = times(seconds)
    env = np.exp(-t / decay) * np.clip(t / 0.003, 0, 1)
    return fm(freq, seconds, ratio, index, env, np.exp(-t / (decay * 0.4)))


def special():
    """A bright rising chime, played after a successful special action."""
    length = 0.9
    out = np.zeros(len(times(length)))
    for k, note in enumerate((84, 88, 91, 96)):  # C6 E6 G6 C7
        f = midi_hz(note)
        # a softer index on the high notes keeps their sidebands below the Nyquist limit
        tone = bell(f, length - k * 0.07, 0.22 + 0.05 * k, index=min(2.0, 2800 / f))
        place(out, tone * (0.8 + 0.1 * k), k * 0.07)
    place(out, 0.3 * bell(midi_hz(103), 0.6, 0.15, 1.5, 0.6), 0.21)
    return normalize(fade(hall(out, 0.8, 0.2, 0.2), 0.0, 0.12))


def buy():
    """Ka-ching: the drawer's clack, then the ring of the register bell."""
    length = 0.85
    out = np.zeros(len(times(length)))
    for at, level in ((0.0, 1.0), (0.045, 0.7)):
        t = times(0.06)
        clack = band(noise(0.06), 900, 6000) * np.exp(-t / 0.008) * level
        thunk = np.sin(2 * np.pi * 170 * t) * np.exp(-t / 0.02) * level * 0.8
        place(out, clack + thunk, at)
    t = times(length - 0.09)
    ring = np.zeros_like(t)
    for ratio, amp, decay in ((1.0, 1.0, 0.32), (2.76, 0.55, 0.18), (5.4, 0.3, 0.1)):
        ring += amp * np.sin(2 * np.pi * 1880 * ratio * t) * np.exp(-t / decay)
    ring += 0.6 * np.sin(2 * np.pi * 2510 * t) * np.exp(-t / 0.25)
    ring *= 1 + 0.25 * np.sin(2 * np.pi * 18 * t) * np.exp(-t / 0.2)  # coin rattle
    place(out, ring * 0.6, 0.09)
    return normalize(fade(out, 0.002, 0.1))


def money_machine():
    """The printing machine: a motor spinning up, press strokes, paper, spinning down."""
    length = 1.6
    t = times(length)
    speed = np.clip(t / 0.25, 0, 1) * np.clip((length - t) / 0.3, 0, 1)
    freq = 55 + 45 * speed
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    motor = sum(np.sin(n * phase) / n ** 0.7 for n in range(1, 24) if n * 100 < RATE / 2) * speed * 0.3
    motor = band(motor, 150, 2500)
    out = motor.copy()
    stroke = 0.2
    at = 0.18
    while at < length - 0.3:
        s = times(0.09)
        thunk = np.sin(2 * np.pi * 210 * s) * np.exp(-s / 0.02)
        clack = band(noise(0.09), 1500, 7000) * np.exp(-s / 0.006) * 1.4
        place(out, (thunk + clack) * 0.8, at)
        at += stroke
    paper = band(noise(length), 2500, 8000) * 0.22 * speed
    paper *= 0.5 + 0.5 * np.sin(2 * np.pi * t / stroke) ** 2
    out += paper
    return normalize(fade(out, 0.05, 0.2))


def tap():
    """A short soft click for each tap of the action button: two decaying tones, no noise
    (drawn last and without the shared random source, so the other files stay as they were)."""
    length = 0.09
    t = times(length)
    out = np.sin(2 * np.pi * 1320 * t) * np.exp(-t / 0.018)
    out += 0.45 * np.sin(2 * np.pi * 2640 * t) * np.exp(-t / 0.009)
    out += 0.6 * np.sin(2 * np.pi * 330 * t) * np.exp(-t / 0.012)
    return normalize(fade(out, 0.001, 0.03)) * 0.7


SOUNDS = {
    "Special": special,
    "Buy": buy,
    "MoneyMachine": money_machine,
    "Hymn": hymn.render,
    "Tap": tap,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make()
        write_wav(os.path.join(OUT, name + ".wav"), samples)
        print(f"{name}.wav: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
