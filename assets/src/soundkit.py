"""Small synthesis kit for the game's sounds: tones, noise, filters, a hall, WAV output."""
import wave

import numpy as np

RATE = 22050
PEAK = 10 ** (-3 / 20)  # -3 dBFS

# A fixed seed: the same script always writes the same files.
_rng = np.random.default_rng(20240501)


def times(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def noise(seconds):
    return _rng.standard_normal(int(round(seconds * RATE)))


def adsr(n, attack, decay, sustain, release):
    """An envelope of n samples; the release sits at the end of the note."""
    t = np.arange(n) / RATE
    length = n / RATE
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1 - sustain) * np.exp(-(t - attack) / max(decay, 1e-6)))
    tail = np.clip((length - t) / max(release, 1e-6), 0, 1)
    return env * tail


def fm(freq, seconds, ratio, index, env=None, index_env=None, phase_mod=None):
    """Two-operator FM: a sine carrier modulated by a sine at ratio × freq."""
    t = times(seconds)
    mod_index = index * (index_env if index_env is not None else 1.0)
    phase = 2 * np.pi * freq * t
    if phase_mod is not None:
        phase = phase + phase_mod
    out = np.sin(phase + mod_index * np.sin(2 * np.pi * freq * ratio * t))
    return out * (env if env is not None else 1.0)


def partials(freq, seconds, amps, detune_cents=0.0):
    """Additive tone: harmonic n at amplitude amps[n-1]."""
    t = times(seconds)
    f = freq * 2 ** (detune_cents / 1200)
    out = np.zeros_like(t)
    for n, a in enumerate(amps, start=1):
        if f * n < RATE / 2:
            out += a * np.sin(2 * np.pi * f * n * t)
    return out


def band(x, low, high):
    """Zero-phase band-pass through the spectrum (offline, so sharpness costs nothing)."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    gain = np.ones_like(f)
    if low > 0:
        gain *= 1 / (1 + (low / np.maximum(f, 1e-3)) ** 4)
    if high < RATE / 2:
        gain *= 1 / (1 + (f / high) ** 4)
    return np.fft.irfft(spectrum * gain, len(x))


def place(track, sound, start):
    """Mixes sound into track starting at start seconds, cutting what runs past the end."""
    i = int(round(start * RATE))
    if i >= len(track):
        return
    j = min(len(track), i + len(sound))
    track[i:j] += sound[:j - i]


def hall(x, seconds=1.8, decay=0.45, wet=0.22):
    """A soft room: convolution with a decaying, darkened noise tail."""
    t = times(seconds)
    ir = band(noise(seconds), 80, 4500) * np.exp(-t / decay)
    ir[: int(0.012 * RATE)] = 0  # the first reflection comes a little late
    ir /= np.sqrt(np.sum(ir ** 2))
    n = len(x) + len(ir) - 1
    size = 1 << (n - 1).bit_length()
    tail = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[:len(x)]
    return x * (1 - wet) + tail * wet * 2.2


def fade(x, fade_in, fade_out):
    out = x.copy()
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    if a:
        out[:a] *= np.sin(np.linspace(0, np.pi / 2, a)) ** 2
    if b:
        out[-b:] *= np.cos(np.linspace(0, np.pi / 2, b)) ** 2
    return out


def normalize(x, peak=PEAK):
    return x * (peak / np.max(np.abs(x)))


def write_wav(path, x):
    """16-bit PCM, mono, RATE."""
    pcm = np.clip(np.round(x * 32767), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
