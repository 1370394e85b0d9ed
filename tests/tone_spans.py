"""Reads a run's audio.wav and checks its spans: each SPAN is
silent:FROM-TO (no sample but zero), tone:FROM-TO[@LEVEL] (a tone at HZ,
its mean level at least LEVEL, 1000 by default) or pitch:FROM-TO@PITCH (a
sound at PITCH Hz heard, other sounds or none beside it: its amplitude at
least 1000), in seconds; TO may be "end". Only the left channel is read.

The window spans listen in 100 ms windows, each weighed by a Hann window so
that a loud tone does not leak into the pitches beside it:
  throughout:FROM-TO@PITCH[/PITCH...]  every window from FROM on, one
                            after the other, hears PITCH (of several, the
                            one loudest in the first window);
  heard:FROM-TO@PITCH[/PITCH...]  some window inside the span, sliding
                            10 ms at a time, hears one of the pitches (the
                            first found is reported);
  noise:FROM-TO             every window holds broad sound (surf), its
                            level over a comb of pitches that no demo tone
                            uses at least 100.
A pitch is heard at an amplitude of at least 500; a window span may end in
@LEAST for another least amplitude or level (noise:FROM-TO@LEAST).
Usage: tone_spans.py WAV HZ SPAN..."""
import math
import struct
import sys
import wave

WINDOW = 0.1
SLIDE = 0.01
HEARD = 500
NOISE = 100
# Pitches between the demo's tones, where only broad sound is heard.
COMB = [355, 410, 470, 555, 615, 680, 740, 820, 940, 1100]


def left_channel(path):
    with wave.open(path) as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2 or w.getframerate() != 32000:
            sys.exit(f"{path}: not 16-bit stereo at 32 kHz")
        frames = w.readframes(w.getnframes())
    return struct.unpack(f"<{len(frames) // 2}h", frames)[0::2], 32000


HANN = {}


def weighed(left, rate, start):
    """The window's samples from start, weighed; empty past the end."""
    n = int(WINDOW * rate)
    if n not in HANN:
        HANN[n] = [0.5 - 0.5 * math.cos(2 * math.pi * i / n) for i in range(n)]
    first = int(round(start * rate))
    part = left[first: first + n]
    if len(part) < n:
        return []
    return [x * w for x, w in zip(part, HANN[n])]


def hann_amplitude(left, rate, start, hz):
    """The amplitude of hz in the window from start: a Goertzel filter over
    the weighed samples, scaled so a steady sine of amplitude A gives A."""
    part = weighed(left, rate, start)
    if not part:
        return 0.0
    coeff = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in part:
        s1, s2 = x + coeff * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - coeff * s1 * s2
    return 2 * math.sqrt(max(power, 0.0)) / (len(part) / 2)


def weakest_window(start, stop, measure, least, missing):
    """The least measure of the windows from start to stop, one after the
    other; ends the check with missing(t, value) at the first below least."""
    t = start
    weakest = None
    while t + WINDOW <= stop + 1e-9:
        value = measure(t)
        if value < least:
            sys.exit(missing(t, value))
        weakest = value if weakest is None else min(weakest, value)
        t += WINDOW
    if weakest is None:
        sys.exit(f"no window fits from {start} to {stop} s")
    return weakest


def window_span(left, rate, kind, start, stop, tone):
    pitches, _, least = tone.partition("@")
    if kind == "noise":
        least = float(least or pitches or NOISE)
        quietest = weakest_window(
            start, stop, lambda t: math.sqrt(sum(hann_amplitude(left, rate, t, hz) ** 2 for hz in COMB)), least,
            lambda t, v: f"no broad sound in the window from {t:.2f} s: level {v:.0f}, not {least:.0f}")
        return f"broad sound {start:.2f}-{stop:.2f} s, level {quietest:.0f} or more"
    least = float(least) if least else HEARD
    hzs = [float(p) for p in pitches.split("/") if p]
    if not hzs:
        sys.exit(f"no pitch in {kind}:{tone}")
    if kind == "throughout":
        hz = max(hzs, key=lambda p: hann_amplitude(left, rate, start, p))
        weakest = weakest_window(
            start, stop, lambda t: hann_amplitude(left, rate, t, hz), least,
            lambda t, v: f"{hz:.0f} Hz not heard in the window from {t:.2f} s: amplitude {v:.0f}")
        return f"{hz:.0f} Hz throughout {start:.2f}-{stop:.2f} s, amplitude {weakest:.0f} or more"
    if kind != "heard":
        sys.exit(f"not a span: {kind}")
    steps = int((stop - start - WINDOW) / SLIDE + 1e-6)
    for k in range(steps + 1):
        t = start + k * SLIDE
        for hz in hzs:
            amplitude = hann_amplitude(left, rate, t, hz)
            if amplitude >= least:
                return f"{hz:.0f} Hz heard at {t:.2f} s in {start:.2f}-{stop:.2f} s, amplitude {amplitude:.0f}"
    names = "/".join(f"{hz:.0f}" for hz in hzs)
    sys.exit(f"{names} Hz not heard in any window from {start:.2f} to {stop:.2f} s")


def check(left, rate, hz, span):
    kind, _, times = span.partition(":")
    times, _, least = times.partition("@")
    start, _, stop = times.partition("-")
    start = float(start)
    stop = len(left) / rate if stop == "end" else float(stop)
    if int(stop * rate) > len(left):
        sys.exit(f"the file ends before {stop} s")
    if kind in ("throughout", "heard", "noise"):
        return window_span(left, rate, kind, start, stop, least)
    least = float(least) if least else 1000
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
