#!/usr/bin/env python3
"""Writes resources/sound/Alarm.wav, the reminder sound the program ships: a soft two-note chime, played twice.

Run from the repository root after changing a value:  python3 tools/gen_alarm_sound.py
The output is the same on every machine (no randomness, integer samples), so the file only changes with this script.
"""
import math
import pathlib
import struct
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "resources/sound/Alarm.wav"
RATE = 22050
# (frequency in Hz, seconds): a fifth upwards, a pause, again.
NOTES = [(880.0, 0.16), (1318.5, 0.22), (0.0, 0.12), (880.0, 0.16), (1318.5, 0.30)]
VOLUME = 0.45


def note(frequency, seconds):
    count = int(RATE * seconds)
    attack = int(RATE * 0.008)
    for i in range(count):
        if frequency == 0.0:
            yield 0.0
            continue
        # A quick rise and an exponential fall, so the notes neither click nor drone.
        envelope = min(1.0, i / attack) * math.exp(-4.0 * i / count)
        t = i / RATE
        # The fundamental with a little of its octave gives a bell-like tone.
        yield envelope * (0.8 * math.sin(2 * math.pi * frequency * t) + 0.2 * math.sin(4 * math.pi * frequency * t))


def main():
    samples = [s for f, d in NOTES for s in note(f, d)]
    frames = b"".join(struct.pack("<h", int(round(VOLUME * 32767 * s))) for s in samples)
    OUT.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    print(f"{OUT.relative_to(ROOT)}: {len(samples)} samples, {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
