#!/usr/bin/env python3
"""Writes the ten built-in alarm sounds and the source file that compiles them into the program.

    python3 resources/make_sounds.py OUT_DIR [--report]

OUT_DIR receives alarm01.wav ... alarm10.wav and BuiltInSoundImages.cpp, which places the ten
files in the program's read-only data with the assembler's .incbin directive. --report prints
each sound's peak, loudness and what is left of it just before the loop point.

Every sound is a PCM WAV image, 2 channels, 22,050 Hz, 16 bits, with the image and data sizes
fixed in SOUNDS below, which the program and its tests rely on. After the data chunk, all but the
first carry a few LIST/INFO chunks of 76 bytes each that name and describe the sound.

The sounds are made by additive synthesis: each note is a sum of decaying sine partials. They must loop
without a click, so each one starts and ends at zero amplitude with every note faded out well
before the end, and they never come near full scale. Standard library only; the output is the
same on every run.
"""

import cmath
import math
import os
import random
import struct
import sys

RATE = 22050
CHANNELS = 2
BYTES_PER_FRAME = 4
HEADER_BYTES = 44
EXTRA_CHUNK_BODY = 68

# name, image bytes, data bytes.
SOUNDS = [
    ("alarm01", 491516, 491472),
    ("alarm02", 331108, 330608),
    ("alarm03", 355588, 355392),
    ("alarm04", 409152, 408804),
    ("alarm05", 728396, 728200),
    ("alarm06", 600252, 599904),
    ("alarm07", 560944, 560672),
    ("alarm08", 505788, 505592),
    ("alarm09", 483904, 483632),
    ("alarm10", 335564, 335292),
]

NYQUIST_GUARD = 10000.0  # partials above this are left out: they would fold back as noise


def note_hz(name):
    """Equal-tempered pitch of a note name such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    letter, rest = name[0], name[1:]
    semis = steps[letter]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


class Track:
    """A stereo buffer of floats of a fixed number of frames."""

    def __init__(self, frames):
        self.frames = frames
        self.left = [0.0] * frames
        self.right = [0.0] * frames

    def add(self, start, samples, pan=0.0, gain=1.0):
        """Mixes mono samples in at frame `start`; pan -1 is left, +1 right (equal power)."""
        angle = (pan + 1.0) * math.pi / 4.0
        gl, gr = gain * math.cos(angle) * math.sqrt(2.0), gain * math.sin(angle) * math.sqrt(2.0)
        end = min(self.frames, start + len(samples))
        left, right = self.left, self.right
        for i in range(max(0, start), end):
            s = samples[i - start]
            left[i] += gl * s
            right[i] += gr * s


def partial_sum(freq, partials, frames):
    """Sum of sine partials (ratio, amplitude, decay per second) that start at phase zero.

    Each partial is a rotating, shrinking complex number, so a sample costs one multiplication.
    """
    out = [0.0] * frames
    for ratio, amp, decay in partials:
        f = freq * ratio
        if f >= NYQUIST_GUARD or amp == 0.0:
            continue
        step = cmath.exp(complex(-decay, 2.0 * math.pi * f) / RATE)
        z = complex(amp, 0.0)
        for i in range(frames):
            out[i] += z.imag
            z *= step
    return out


def shape(samples, attack, release):
    """A linear attack from zero and a raised-cosine release to zero at the very end (seconds)."""
    n = len(samples)
    a = max(1, int(attack * RATE))
    for i in range(min(a, n)):
        samples[i] *= i / a
    r = max(1, int(release * RATE))
    for i in range(min(r, n)):
        samples[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / r)
    return samples


def struck(freq, partials, length, attack=0.002, release=0.05):
    """A struck or plucked note: partials decaying freely, cut off gently after `length` seconds."""
    frames = int(length * RATE)
    return shape(partial_sum(freq, partials, frames), attack, release)


def held(freq, partials, length, attack=0.01, release=0.03):
    """A held tone of steady partials (decay 0) with soft edges."""
    steady = [(r, a, 0.0) for r, a in partials]
    return struck(freq, steady, length, attack, release)


def glide(f0, f1, length, harmonics, attack=0.05, release=0.12):
    """A tone gliding exponentially from f0 to f1, its phase continuous."""
    frames = int(length * RATE)
    out = [0.0] * frames
    phase = 0.0
    ratio = f1 / f0
    for i in range(frames):
        f = f0 * ratio ** (i / frames)
        s = 0.0
        for k, amp in harmonics:
            s += amp * math.sin(k * phase)
        out[i] = s
        phase += 2.0 * math.pi * f / RATE
    return shape(out, attack, release)


def at(seconds):
    return int(round(seconds * RATE))


# Timbres: (frequency ratio, amplitude, decay per second).

# A tubular chime: the modes of a free bar, the high ones short.
CHIME = [(1.0, 1.0, 1.6), (2.756, 0.45, 3.0), (5.404, 0.22, 5.5), (8.933, 0.08, 9.0)]
# A tower bell: hum an octave below, tierce, quint, nominal, the hum ringing longest.
TOWER_BELL = [(0.5, 0.45, 0.9), (1.0, 1.0, 1.3), (1.19, 0.5, 1.7), (1.5, 0.3, 2.0),
              (2.0, 0.55, 2.3), (2.66, 0.18, 3.2), (3.0, 0.15, 3.6), (4.0, 0.08, 5.0)]
# A marimba bar: the fundamental with its tuned fourth and tenth harmonics, which die quickly.
MARIMBA = [(1.0, 1.0, 5.0), (3.93, 0.3, 14.0), (9.2, 0.06, 30.0)]
# A music-box tine: bright and clean, with a faint high overtone.
MUSIC_BOX = [(1.0, 1.0, 2.6), (2.0, 0.12, 4.0), (5.93, 0.18, 9.0)]
# A harp string: the harmonics of a plucked string, the upper ones fading first.
HARP = [(1.0, 1.0, 2.2), (2.0, 0.5, 3.2), (3.0, 0.3, 4.5), (4.0, 0.14, 6.0), (5.0, 0.08, 8.0)]
# The two brass bells of a wind-up alarm clock, rung by a hammer.
CLOCK_BELL = [(1.0, 1.0, 11.0), (2.32, 0.45, 16.0), (4.25, 0.2, 24.0)]
# Thin aluminium tubes of a wind chime.
WIND_CHIME = [(1.0, 1.0, 1.4), (2.756, 0.35, 2.6), (5.404, 0.12, 4.5)]
# A soft square-ish beep: odd harmonics, gently rolled off.
BEEP = [(1.0, 1.0), (3.0, 0.18), (5.0, 0.05)]
# A wooden pipe: a flute-like tone, mostly fundamental.
PIPE = [(1.0, 1.0), (2.0, 0.22), (3.0, 0.08)]


def westminster(track):
    """alarm01: a tubular chime playing the Westminster quarters, two phrases."""
    notes = ["E5", "C5", "D5", "G4", "G4", "D5", "E5", "C5"]
    for i, n in enumerate(notes):
        track.add(at(0.06 + 0.5 * i), struck(note_hz(n), CHIME, 1.9 if i < 7 else 1.95))


def digital_beeper(track):
    """alarm02: three groups of four short 1 kHz beeps."""
    period = track.frames / RATE / 3
    for g in range(3):
        for b in range(4):
            track.add(at(0.05 + g * period + 0.14 * b), held(1000.0, BEEP, 0.08, 0.004, 0.012))


def rising_whoops(track):
    """alarm03: three rising tones, each gliding up an octave."""
    period = track.frames / RATE / 3
    for g in range(3):
        track.add(at(0.04 + g * period), glide(392.0, 784.0, 0.95, [(1, 1.0), (2, 0.25), (3, 0.1)]))


def marimba_arpeggio(track):
    """alarm04: a marimba running up a major chord, three times, the last a step higher."""
    period = track.frames / RATE / 3
    for g, root in enumerate(["C5", "C5", "D5"]):
        base = note_hz(root)
        for k, semis in enumerate([0, 4, 7, 12, 16]):
            f = base * 2.0 ** (semis / 12.0)
            track.add(at(0.03 + g * period + 0.13 * k), struck(f, MARIMBA, 0.9))


def tower_bells(track):
    """alarm05: two tower bells, high and low, struck in turn (ding, dong)."""
    period = track.frames / RATE / 4
    for k in range(4):
        f = note_hz("D4") if k % 2 == 0 else note_hz("A3")
        track.add(at(0.03 + k * period), struck(f, TOWER_BELL, 3.6 if k < 3 else 2.0, 0.003, 0.3),
                  pan=-0.2 if k % 2 == 0 else 0.2)


def music_box(track):
    """alarm06: a music box playing a short tune over a few low notes."""
    tune = [("G5", 0.0), ("C6", 0.4), ("E6", 0.8), ("D6", 1.2), ("C6", 1.6), ("E6", 2.0),
            ("G6", 2.4), ("A6", 2.8), ("G6", 3.2), ("E6", 3.8), ("D6", 4.2), ("C6", 4.6)]
    bass = [("C5", 0.0), ("G4", 1.6), ("A4", 3.2), ("C5", 4.6)]
    for n, t in tune:
        track.add(at(0.05 + t), struck(note_hz(n), MUSIC_BOX, 1.9), pan=0.15)
    for n, t in bass:
        track.add(at(0.05 + t), struck(note_hz(n), MUSIC_BOX, 1.9), pan=-0.15, gain=0.5)


def harp_glissando(track):
    """alarm07: a harp sweeping up a major scale, three times."""
    period = track.frames / RATE / 3
    scale = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24]
    base = note_hz("C4")
    for g in range(3):
        for k, semis in enumerate(scale):
            f = base * 2.0 ** (semis / 12.0)
            pan = -0.5 + k / (len(scale) - 1)
            track.add(at(0.03 + g * period + 0.055 * k), struck(f, HARP, 1.3, 0.003, 0.25),
                      pan=pan, gain=0.8)


def clock_bell(track):
    """alarm08: a wind-up alarm clock, its hammer rattling between two bells, in three bursts."""
    rng = random.Random(8)
    period = track.frames / RATE / 3
    bells = (1318.5, 1396.9)
    for g in range(3):
        for k in range(24):  # 18 strikes a second for 1.3 s
            t = 0.03 + g * period + k / 18.0
            velocity = 0.75 + 0.25 * rng.random()
            fade = min(1.0, (k + 1) / 3.0) * (1.0 if k < 20 else (24 - k) / 4.0)
            track.add(at(t), struck(bells[k % 2], CLOCK_BELL, 0.35, 0.001, 0.05),
                      pan=-0.3 if k % 2 == 0 else 0.3, gain=velocity * fade)


def wind_chimes(track):
    """alarm09: wind chimes: a cluster of pentatonic tubes struck at random moments."""
    rng = random.Random(9)
    pitches = [note_hz(n) for n in ["C6", "D6", "E6", "G6", "A6", "C7"]]
    t = 0.03
    while t < 3.4:
        track.add(at(t), struck(rng.choice(pitches), WIND_CHIME, 2.0, 0.002, 0.3),
                  pan=rng.uniform(-0.7, 0.7), gain=rng.uniform(0.5, 1.0))
        t += rng.uniform(0.12, 0.4)


def cuckoo(track):
    """alarm10: a cuckoo clock: two calls of two falling notes."""
    for c in range(2):
        t = 0.05 + c * 1.0
        track.add(at(t), held(note_hz("G5"), PIPE, 0.22, 0.02, 0.08))
        track.add(at(t + 0.3), held(note_hz("E5"), PIPE, 0.42, 0.02, 0.15))


# Each sound: how it is made, its peak in dB below full scale (sustained tones sound louder than
# bells at one peak) and the short description written into its INFO chunks.
VOICES = [
    (westminster, -6.0, "Tubular chime, Westminster quarters"),
    (digital_beeper, -12.0, "Digital beeper, groups of four beeps"),
    (rising_whoops, -12.0, "Three rising tones"),
    (marimba_arpeggio, -6.0, "Marimba arpeggios"),
    (tower_bells, -6.0, "Two tower bells, ding dong"),
    (music_box, -6.0, "Music box tune"),
    (harp_glissando, -6.0, "Harp glissandos"),
    (clock_bell, -9.0, "Wind-up alarm clock bell"),
    (wind_chimes, -6.0, "Wind chimes"),
    (cuckoo, -10.0, "Cuckoo clock"),
]

# The texts of the trailing LIST/INFO chunks, in order; a sound takes as many as it has room for.
def info_texts(name, description):
    return [("INAM", "Alarm" + name[-2:]), ("ICMT", description), ("ISFT", "Pendrel"),
            ("IGNR", "Alarm"), ("IKEY", "alarm; loop"), ("ISBJ", "Built-in alarm sound")]


def render(voice, frames, peak_db):
    """The sound as interleaved 16-bit samples, normalised to its peak, zero at both ends."""
    track = Track(frames)
    voice(track)
    # A last guard for the loop point: a few milliseconds of fade in and a longer fade out, so
    # the first and last frames are exactly zero whatever the notes left there.
    fade_in, fade_out = at(0.003), at(0.03)
    for ch in (track.left, track.right):
        for i in range(fade_in):
            ch[i] *= i / fade_in
        for i in range(fade_out):
            ch[frames - 1 - i] *= i / fade_out
    peak = max(max(abs(v) for v in track.left), max(abs(v) for v in track.right))
    scale = 32767.0 * 10.0 ** (peak_db / 20.0) / peak
    samples = []
    for l, r in zip(track.left, track.right):
        samples.append(int(round(l * scale)))
        samples.append(int(round(r * scale)))
    return samples


def wav_image(samples, image_bytes, data_bytes, texts):
    data = struct.pack("<%dh" % len(samples), *samples)
    assert len(data) == data_bytes
    extra = image_bytes - HEADER_BYTES - data_bytes
    assert extra % (8 + EXTRA_CHUNK_BODY) == 0
    chunks = b""
    for tag, text in texts[: extra // (8 + EXTRA_CHUNK_BODY)]:
        body_text = text.encode("ascii")
        assert len(body_text) < EXTRA_CHUNK_BODY - 12  # room for the closing zero
        sub = tag.encode("ascii") + struct.pack("<I", EXTRA_CHUNK_BODY - 12)
        body = b"INFO" + sub + body_text.ljust(EXTRA_CHUNK_BODY - 12, b"\0")
        chunks += b"LIST" + struct.pack("<I", len(body)) + body
    header = b"RIFF" + struct.pack("<I", image_bytes - 8) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, CHANNELS, RATE, RATE * BYTES_PER_FRAME,
                                    BYTES_PER_FRAME, 16)
    header += b"data" + struct.pack("<I", data_bytes)
    image = header + data + chunks
    assert len(image) == image_bytes
    return image


def assembler_string(path):
    return '"' + path.replace("\\", "\\\\").replace('"', '\\"') + '"'


def image_source(out_dir):
    """C++ source that puts the ten images into the program's read-only data."""
    lines = [
        "// Generated by resources/make_sounds.py; do not edit.",
        "// The built-in alarm sounds, taken into the program's read-only data as they are on disk.",
        "",
        '#include "core/alarm/BuiltInSoundImages.h"',
        "",
        'asm(R"(',
        "  .pushsection .rodata",
    ]
    for name, image_bytes, _ in SOUNDS:
        symbol = "pendrelAlarm%sImage" % name[-2:]
        path = os.path.abspath(os.path.join(out_dir, name + ".wav"))
        lines += [
            "  .balign 16",
            "  .globl %s" % symbol,
            "  .type %s, %%object" % symbol,
            "%s:" % symbol,
            "  .incbin %s" % assembler_string(path),
            "  .size %s, %d" % (symbol, image_bytes),
        ]
    lines += ["  .popsection", ')");', ""]
    for name, image_bytes, _ in SOUNDS:
        lines.append('extern "C" const std::byte pendrelAlarm%sImage[%d];' % (name[-2:], image_bytes))
    lines += ["", "namespace pendrel {", "",
              "constinit const std::array<std::span<const std::byte>, BuiltInSoundCount>",
              "    builtInSoundImages = {{"]
    for name, _, _ in SOUNDS:
        lines.append("        std::span<const std::byte>(pendrelAlarm%sImage)," % name[-2:])
    lines += ["    }};", "", "}  // namespace pendrel", ""]
    return "\n".join(lines)


def write_file(path, content):
    with open(path, "wb" if isinstance(content, bytes) else "w") as f:
        f.write(content)


def report(name, samples, frames):
    peak = max(abs(s) for s in samples)
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    tail = samples[-2 * at(0.06):-2 * at(0.03)]
    tail_peak = max(abs(s) for s in tail) if tail else 0
    db = lambda v: 20.0 * math.log10(v / 32768.0) if v else float("-inf")
    print("%s  %.2f s  peak %6.1f dBFS  rms %6.1f dBFS  before the loop point %6.1f dBFS  "
          "ends %s %s" % (name, frames / RATE, db(peak), db(rms), db(tail_peak),
                          samples[:2], samples[-2:]))


def main():
    args = [a for a in sys.argv[1:] if a != "--report"]
    if len(args) != 1:
        sys.exit(__doc__)
    out_dir = args[0]
    os.makedirs(out_dir, exist_ok=True)
    for (name, image_bytes, data_bytes), (voice, peak_db, description) in zip(SOUNDS, VOICES):
        frames = data_bytes // BYTES_PER_FRAME
        samples = render(voice, frames, peak_db)
        texts = info_texts(name, description)
        write_file(os.path.join(out_dir, name + ".wav"),
                         wav_image(samples, image_bytes, data_bytes, texts))
        if "--report" in sys.argv:
            report(name, samples, frames)
    write_file(os.path.join(out_dir, "BuiltInSoundImages.cpp"), image_source(out_dir))


if __name__ == "__main__":
    main()
