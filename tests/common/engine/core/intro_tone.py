"""Reads audio.wav of a demo run that plays the intro movie: its tone at its
pitch from TONE_FROM to TONE_TO seconds, then silence from SILENT_FROM to the
end. Usage: intro_tone.py WAV TONE_FROM TONE_TO HZ SILENT_FROM"""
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
    path = sys.argv[1]
    tone_from, tone_to, hz, silent_from = (float(a) for a in sys.argv[2:6])
    left, rate = left_channel(path)
    tone = left[int(tone_from * rate): int(tone_to * rate)]
    if len(tone) < int((tone_to - tone_from) * rate):
        sys.exit(f"the file ends before {tone_to} s")
    seconds = len(tone) / rate
    level = sum(abs(x) for x in tone) / len(tone)
    pitch = sum(1 for a, b in zip(tone, tone[1:]) if a < 0 <= b) / seconds
    if level < 5000 or not math.isclose(pitch, hz, abs_tol=5):
        sys.exit(f"from {tone_from} s to {tone_to} s: mean level {level:.0f}, {pitch:.0f} Hz; the tone is {hz} Hz")
    after = left[int(silent_from * rate):]
    loudest = max((abs(x) for x in after), default=0)
    if not after or loudest > 0:
        sys.exit(f"after {silent_from} s: peak {loudest} over {len(after)} samples")
    print(f"audio.wav: {pitch:.0f} Hz at mean level {level:.0f}, then silent")


main()
