#!/usr/bin/env python3
"""Draws the demo menu's pictures and writes its music: a streamed loop (WAV)
and a small tracker module (MOD). Pure Python, so the files can be made again
anywhere: python3 make_assets.py"""
import math
import struct
import wave
import zlib

W, H = 599, 399


def png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    with open(name, "wb") as f:
        f.write(data)


def background(x, y):
    # Deep blue at the top fading to teal, with a soft light band.
    t = y / H
    glow = max(0.0, 1 - abs(x - 180 - y * 0.4) / 120) * 40
    return (int(10 + 20 * t + glow), int(30 + 90 * t + glow), int(90 + 60 * t + glow), 255)


def icon(colour, shape):
    def pixel(x, y):
        dx, dy = x - 15.5, y - 15.5
        inside = {"disc": dx * dx + dy * dy <= 14 * 14,
                  "square": abs(dx) <= 12 and abs(dy) <= 12,
                  "diamond": abs(dx) + abs(dy) <= 15,
                  "ring": 8 * 8 <= dx * dx + dy * dy <= 14 * 14}[shape]
        if not inside:
            return (0, 0, 0, 0)
        shade = 1 - (dx + dy) / 60
        return tuple(min(255, int(c * shade)) for c in colour) + (255,)
    return pixel


def preview(colour, stripes):
    def pixel(x, y):
        wave_y = 90 + 40 * math.sin((x / 240) * math.pi * stripes)
        base = [int(c * (0.55 + 0.45 * y / 180)) for c in colour]
        if abs(y - wave_y) < 6:
            base = [255, 255, 255]
        if x < 4 or y < 4 or x > 235 or y > 175:
            base = [30, 30, 30]
        return tuple(base) + (255,)
    return pixel


def nopreview(x, y):
    checker = ((x // 20) + (y // 20)) % 2
    v = 200 if checker else 170
    return (v, v, v + 20, 255)


def music(name, seconds=8, rate=11025):
    notes = [261.63, 329.63, 392.0, 523.25, 392.0, 329.63, 293.66, 349.23]
    frames = bytearray()
    for i in range(seconds * rate):
        t = i / rate
        note = notes[int(t * 2) % len(notes)]
        envelope = 1 - (t * 2 % 1) * 0.8
        v = 0.35 * envelope * (math.sin(2 * math.pi * note * t) + 0.3 * math.sin(4 * math.pi * note * t))
        frames.append(int(128 + 100 * v))
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


# Amiga periods of the notes used by the module, octaves 1 to 3.
PERIODS = {"C1": 856, "D1": 762, "E1": 678, "F1": 640, "G1": 570, "A1": 508,
           "C2": 428, "D2": 381, "E2": 339, "F2": 320, "G2": 285, "A2": 254, "B2": 226,
           "C3": 214, "D3": 190, "E3": 170, "G3": 143}


def module(name):
    """A 4-channel module: a melody on a soft square wave over a bass line,
    two patterns of 32 rows each."""
    def cell(note=None, sample=0, effect=0, parameter=0):
        period = PERIODS[note] if note else 0
        return bytes([(sample & 0xF0) | (period >> 8), period & 0xFF, ((sample & 0x0F) << 4) | effect, parameter])

    lead = 32  # sample length in 16-bit words
    samples = [("lead", lead, 48), ("bass", lead, 64)]
    header = b"quvaro demo".ljust(20, b"\0")
    for index in range(31):
        if index < len(samples):
            title, words, volume = samples[index]
            header += title.encode().ljust(22, b"\0") + struct.pack(">HBBHH", words, 0, volume, 0, words)
        else:
            header += bytes(22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    melodies = [["E2", None, "G2", None, "C3", None, "G2", None, "A2", None, "C3", None, "E3", None, "D3", None,
                 "C3", None, "A2", None, "G2", None, "E2", None, "F2", None, "A2", None, "G2", None, None, None],
                ["C3", None, "E3", None, "G3", None, "E3", None, "D3", None, "C3", None, "A2", None, "B2", None,
                 "C3", None, "G2", None, "E2", None, "G2", None, "D2", None, "E2", None, "C2", None, None, None]]
    basses = [["C1", "C1", "A1", "A1", "F1", "F1", "G1", "G1"], ["C1", "C1", "F1", "F1", "A1", "G1", "C1", "G1"]]
    patterns = b""
    for melody, bass in zip(melodies, basses):
        for row in range(64):
            cells = [cell(), cell(), cell(), cell()]
            if row < 32:
                if melody[row]:
                    cells[0] = cell(melody[row], 1)
                if row % 4 == 0:
                    cells[1] = cell(bass[row // 4], 2)
            if row == 0:
                cells[3] = cell(effect=0xF, parameter=6)  # speed 6
            if row == 31:
                cells[2] = cell(effect=0xD, parameter=0)  # next pattern
            patterns += b"".join(cells)
    orders = bytes([0, 1]) + bytes(126)
    square = bytes([40] * lead + [216] * lead)  # signed 8-bit, one cycle
    bass_wave = bytes([int(90 * math.sin(2 * math.pi * i / (2 * lead))) & 0xFF for i in range(2 * lead)])
    with open(name, "wb") as f:
        f.write(header + bytes([2, 127]) + orders + b"M.K." + patterns + square + bass_wave)


if __name__ == "__main__":
    png("back.png", W, H, background)
    png("install.png", 32, 32, icon((80, 200, 120), "disc"))
    png("tools.png", 32, 32, icon((240, 180, 60), "square"))
    png("docs.png", 32, 32, icon((120, 160, 255), "diamond"))
    png("quit.png", 32, 32, icon((230, 80, 80), "ring"))
    png("prev_install.png", 240, 180, preview((40, 160, 90), 2))
    png("prev_tools.png", 240, 180, preview((200, 140, 30), 3))
    png("prev_docs.png", 240, 180, preview((60, 90, 200), 4))
    png("nopreview.png", 240, 180, nopreview)
    music("loop.wav")
    module("tools.mod")
