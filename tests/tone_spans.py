"""Reads a run's audio.wav and checks its spans: each SPAN is
silent:FROM-TO (no sample but zero), tone:FROM-TO[@LEVEL] (a tone at HZ,
its mean level at least LEVEL, 1000 by default) or pitch:FROM-TO@PITCH (a
sound at PITCH Hz heard, other sounds or none beside it: its amplitude at
least 1000), in seconds; TO may be "end". Only the left channel is read.
Usage: tone_spans.py WAV HZ SPAN..."""
import math
import struct
import sys
import wave


def left_channel(path):
    with wave.open(path) as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2 or w.getframerate() != 32000:
            sys.exit(f"{path}: not 16-bit stereo at 32 kHz")
        frames = w.readframes(w.getnframes())
    return struct.unpack(f"<{len(frames) // 2}h", frames)[0::2], 32000


def check(left, rate, hz, span):
    kind, _, times = span.partition(":")
    times, _, least = times.partition("@")
    least = float(least) if least else 1000
    start, _, stop = times.partition("-")
    start = float(start)
    stop = len(left) / rate if stop == "end" else float(stop)
    part = left[int(start * rate): int(stop * rate)]
    if len(part) < int((stop - start) * rate) or not part:
        sys.exit(f"the file ends before {stop} s")
    if kind == "silent":
        loudest = max(abs(x) for x in part)
        if loudest > 0:
            sys.exit(f"sound from {start} to {stop} s: peak {loudest}")
        return f"silent {start}-{stop:.2f} s"
    if kind == "pitch":
        pitch = least
        turn = 2 * math.pi * pitch / rate
        re = sum(x * math.cos(turn * i) for i, x in enumerate(part))
        im = sum(x * math.sin(turn * i) for i, x in enumerate(part))
        amplitude = 2 * math.hypot(re, im) / len(part)
        if amplitude < 1000:
            sys.exit(f"from {start} to {stop} s: {pitch:.0f} Hz at amplitude {amplitude:.0f}, not heard")
        return f"{pitch:.0f} Hz {start}-{stop:.2f} s at amplitude {amplitude:.0f}"
    if kind != "tone":
        sys.exit(f"not a span: {span}")
    level = sum(abs(x) for x in part) / len(part)
    rising = sum(1 for a, b in zip(part, part[1:]) if a < 0 <= b) / (stop - start)
    if level < least or not math.isclose(rising, hz, abs_tol=5):
        sys.exit(f"from {start} to {stop} s: mean level {level:.0f}, {rising:.0f} Hz; the tone is {hz} Hz")
    return f"{rising:.0f} Hz {start}-{stop:.2f} s at mean level {level:.0f}"


def main():
    path, hz, spans = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    left, rate = left_channel(path)
    print("audio.wav: " + ", ".join(check(left, rate, hz, span) for span in spans))


main()
