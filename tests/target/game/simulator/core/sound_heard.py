"""Reads audio.wav of the sound system's heard test: silence until the
effect's time, then the demo chirp (0.4 s rising from 200 Hz to 2 kHz at half
level) on each side at the gain written beside it. Usage: sound_heard.py DIR"""
import math
import os
import struct
import sys
import wave

RATE = 32000
ONSET_SLACK = 0.03  # a game frame of 20 ms, then the next 5 ms audio frame
TOLERANCE = 0.06


def chirp_level():
    n = int(0.4 * RATE)
    total = 0
    for i in range(n):
        t = i / RATE
        ramp = min(1.0, t / 0.005, (0.4 - t) / 0.005)
        phase = 2.0 * math.pi * (200.0 * t + 0.5 * 4500.0 * t * t)
        total += abs(round(max(-1.0, min(1.0, 0.5 * ramp * math.sin(phase))) * 32767.0))
    return total / n


def main():
    folder = sys.argv[1]
    with open(os.path.join(folder, "sound-heard.txt")) as f:
        start, left_gain, right_gain = (float(x) for x in f.read().split())
    with wave.open(os.path.join(folder, "audio.wav")) as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2 or w.getframerate() != RATE:
            sys.exit("audio.wav is not 16-bit stereo at 32 kHz")
        frames = w.readframes(w.getnframes())
    samples = struct.unpack(f"<{len(frames) // 2}h", frames)
    left, right = samples[0::2], samples[1::2]
    first = next((i for i, (l, r) in enumerate(zip(left, right)) if l or r), None)
    if first is None:
        sys.exit("audio.wav is silent")
    onset = first / RATE
    if onset < start or onset > start + ONSET_SLACK:
        sys.exit(f"the chirp starts at {onset:.4f} s, not within {ONSET_SLACK} s from {start} s")
    span = slice(first, first + int(0.4 * RATE))
    if len(left[span]) < int(0.4 * RATE):
        sys.exit("audio.wav ends inside the chirp")
    reference = chirp_level()
    for side, values, gain in (("left", left, left_gain), ("right", right, right_gain)):
        level = sum(abs(x) for x in values[span]) / len(values[span])
        if abs(level - gain * reference) > TOLERANCE * reference:
            sys.exit(f"{side}: mean level {level:.0f}, expected {gain} x {reference:.0f}")
    after = first + int(0.45 * RATE)
    if any(left[after:]) or any(right[after:]):
        sys.exit("sound after the chirp")
    print(f"audio.wav: silent until {onset:.4f} s, then the chirp at {left_gain} and {right_gain}")


main()
