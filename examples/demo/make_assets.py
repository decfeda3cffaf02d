#!/usr/bin/env python3
"""Draws the demo menu's pictures and writes its music loop. Pure Python, so
the files can be made again anywhere: python3 make_assets.py"""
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
