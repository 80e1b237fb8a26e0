#!/usr/bin/env python3
"""Writes the Bluetooth tool's two feedback sounds into desktop/resources/sounds/.

A value taken: two short rising beeps. A value refused: one low tone.
16-bit mono PCM at 22050 Hz, with short fades so that no click is heard.
Usage: tools/make-bluetooth-sounds.py
"""
import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "desktop", "resources", "sounds")


def tone(freq, seconds, volume=0.5, fade=0.01):
    n = int(RATE * seconds)
    f = int(RATE * fade)
    samples = []
    for i in range(n):
        envelope = min(1.0, i / f, (n - 1 - i) / f) if f else 1.0
        samples.append(volume * envelope * math.sin(2 * math.pi * freq * i / RATE))
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(name, samples):
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def main():
    os.makedirs(OUT, exist_ok=True)
    write("bluetooth-confirm.wav", tone(880, 0.07) + silence(0.03) + tone(1320, 0.09))
    write("bluetooth-error.wav", tone(220, 0.25, volume=0.6))


if __name__ == "__main__":
    main()
