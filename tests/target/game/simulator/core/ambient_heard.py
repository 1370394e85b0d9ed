"""Reads an ambient run's audio.wav and the starts noted beside it (one
"surf SECONDS VOLUME" or "bird SECONDS VOLUME" a line) and checks that the
surf sounds from its start to the end of the file, that each bird started
loud enough is heard as the demo chirp (its 650 Hz at 0.1 s and 1325 Hz at
0.25 s into the sound), and that the chirp is not heard in the seconds
where no audible bird started. Both channels are averaged.
Usage: ambient_heard.py WAV STARTS"""
import math
import struct
import sys
import wave

RATE = 32000
SURF_LEAST = 200  # mean level of any quarter second of surf
BIRD_AUDIBLE = 150  # a bird started at this volume or more must be heard over the surf
CHIRP_LEAST = 1000  # amplitude of a heard chirp's frequency
LATE = [0.0, 0.005, 0.01, 0.015, 0.02]  # a sound may start a frame late


def mono(path):
    with wave.open(path) as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2 or w.getframerate() != RATE:
            sys.exit(f"{path}: not 16-bit stereo at 32 kHz")
        frames = w.readframes(w.getnframes())
    s = struct.unpack(f"<{len(frames) // 2}h", frames)
    return [(a + b) / 2 for a, b in zip(s[0::2], s[1::2])]


def amplitude(m, start, hz, width=0.01):
    part = m[int(start * RATE): int((start + width) * RATE)]
    turn = 2 * math.pi * hz / RATE
    re = sum(x * math.cos(turn * i) for i, x in enumerate(part))
    im = sum(x * math.sin(turn * i) for i, x in enumerate(part))
    return 2 * math.hypot(re, im) / max(len(part), 1)


def chirp(m, t):
    """The weaker of the chirp's two marks for a sound started at t."""
    early = max(amplitude(m, t + 0.095 + d, 650) for d in LATE)
    late = max(amplitude(m, t + 0.245 + d, 1325) for d in LATE)
    return min(early, late)


def main():
    m = mono(sys.argv[1])
    starts = [(kind, float(t), int(v)) for kind, t, v in (line.split() for line in open(sys.argv[2]))]
    surfs = [t for kind, t, _ in starts if kind == "surf"]
    if len(surfs) != 1:
        sys.exit(f"{len(surfs)} surf starts, not one")
    end = len(m) / RATE
    t = surfs[0] + 0.05
    while t + 0.25 <= end:
        part = m[int(t * RATE): int((t + 0.25) * RATE)]
        level = sum(abs(x) for x in part) / len(part)
        if level < SURF_LEAST:
            sys.exit(f"no surf from {t:.2f} s: mean level {level:.0f}")
        t += 0.25
    birds = [(t, v) for kind, t, v in starts if kind == "bird"]
    heard = 0
    for t, volume in birds:
        if volume < BIRD_AUDIBLE:
            continue
        found = chirp(m, t)
        if found < max(CHIRP_LEAST, 4 * volume):
            sys.exit(f"the bird started at {t:.2f} s at volume {volume} is not heard: {found:.0f}")
        heard += 1
    quiet = 0
    for second in range(1, int(end) - 1):
        if any(v > 0 and abs(t - second) < 0.6 for t, v in birds):
            continue
        found = chirp(m, second)
        if found >= CHIRP_LEAST:
            sys.exit(f"a chirp at {second} s where no audible bird started: {found:.0f}")
        quiet += 1
    if heard == 0 or quiet == 0:
        sys.exit(f"{heard} birds heard, {quiet} quiet seconds: nothing shown")
    print(f"audio.wav: surf from {surfs[0]:.2f} s to {end:.2f} s, {heard} of {len(birds)} birds heard at their "
          f"starts, no chirp in {quiet} other seconds")


main()
