#!/usr/bin/env python3
"""Writes a WAV file of a sine wave: make_wav.py PATH RATE CHANNELS BITS HZ SECONDS"""
import math
import struct
import sys

path, rate, channels, bits, hz, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), float(
    sys.argv[5]), float(sys.argv[6])
frames = int(rate * seconds)
data = bytearray()
for i in range(frames):
    v = math.sin(2 * math.pi * hz * i / rate) * 0.5
    for _ in range(channels):
        data += struct.pack("<h", round(v * 32767)) if bits == 16 else bytes([round(128 + v * 127)])
block = channels * bits // 8
header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
    "<IHHIIHH", 16, 1, channels, rate, rate * block, block, bits) + b"data" + struct.pack("<I", len(data))
open(path, "wb").write(header + data)
