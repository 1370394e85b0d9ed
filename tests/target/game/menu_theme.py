"""Reads audio.wav of a run into the main menu: silence until the start
screen's press starts the music, then the theme's tone, at its pitch, in the
second after. Usage: menu_theme.py WAV SILENT_UNTIL TONE_FROM HZ"""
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


def main():
    path, silent_until, tone_from, hz = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    left, rate = left_channel(path)
    before = left[: int(silent_until * rate)]
    loudest = max((abs(x) for x in before), default=0)
    if loudest > 0:
        sys.exit(f"sound before {silent_until} s: peak {loudest}")
    tone = left[int(tone_from * rate): int((tone_from + 1.0) * rate)]
    if len(tone) < rate:
        sys.exit(f"the file ends before {tone_from + 1.0} s")
    level = sum(abs(x) for x in tone) / len(tone)
    rising = sum(1 for a, b in zip(tone, tone[1:]) if a < 0 <= b)
    if level < 1000 or not math.isclose(rising, hz, abs_tol=5):
        sys.exit(f"from {tone_from} s: mean level {level:.0f}, {rising} Hz; the theme is {hz} Hz")
    print(f"audio.wav: silent until {silent_until} s, then {rising} Hz at mean level {level:.0f}")


main()
