#!/usr/bin/env python3
"""Draws the application icon (a calculator with a display and keys) at every size the
program and the desktop use, and packs the Windows icon: 256 x 256 PNG-compressed and
128 x 128 as a 32-bit bitmap with alpha. The sizes the window shows are also written as raw
RGBA rows (.rgba), which the program reads without an image decoder. Pure Python, so it runs
anywhere."""
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZES = [16, 24, 32, 48, 64, 128, 256]
WINDOW_SIZES = [16, 24, 32, 48, 64]


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


# Shapes in a 0..1 square, painted in order: (test, RGBA).
BODY = (rounded_rect(0.08, 0.03, 0.92, 0.97, 0.12), (38, 84, 124, 255))
DISPLAY = (rounded_rect(0.17, 0.11, 0.83, 0.33, 0.04), (222, 238, 214, 255))
DIGITS = (rounded_rect(0.52, 0.19, 0.76, 0.25, 0.015), (40, 60, 40, 255))
KEYS = []
for row in range(3):
    for col in range(3):
        x = 0.17 + col * 0.235
        y = 0.42 + row * 0.18
        colour = (232, 96, 64, 255) if (row, col) == (2, 2) else (236, 240, 244, 255)
        KEYS.append((rounded_rect(x, y, x + 0.19, y + 0.14, 0.03), colour))
SHAPES = [BODY, DISPLAY, DIGITS] + KEYS


def render(size, samples=4):
    pixels = bytearray()
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = None
                    for test, rgba in SHAPES:
                        if test(x, y):
                            colour = rgba
                    if colour:
                        a = colour[3] / 255
                        for i in range(3):
                            acc[i] += colour[i] * a
                        acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0, 0, 0]
            pixels += bytes([round(rgb[0]), round(rgb[1]), round(rgb[2]), round(alpha * 255)])
    return bytes(pixels)


def png(size, rgba):
    raw = b"".join(b"\x00" + rgba[y * size * 4:(y + 1) * size * 4] for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp_entry(size, rgba):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, size * size * 4, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        row = rgba[y * size * 4:(y + 1) * size * 4]
        rows.append(b"".join(bytes([row[i + 2], row[i + 1], row[i], row[i + 3]]) for i in range(0, len(row), 4)))
    mask_row = ((size + 31) // 32) * 4
    return header + b"".join(rows) + b"\x00" * (mask_row * size)


def main():
    images = {}
    for size in SIZES:
        images[size] = render(size)
        (ROOT / "ui" / "icons" / f"quenlor-{size}.png").write_bytes(png(size, images[size]))
        if size in WINDOW_SIZES:
            (ROOT / "ui" / "icons" / f"quenlor-{size}.rgba").write_bytes(images[size])
    entries = [(256, png(256, images[256])), (128, bmp_entry(128, images[128]))]
    offset = 6 + 16 * len(entries)
    ico = struct.pack("<HHH", 0, 1, len(entries))
    for size, data in entries:
        ico += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    ico += b"".join(data for _, data in entries)
    (ROOT / "ui" / "windows" / "quenlor.ico").write_bytes(ico)


if __name__ == "__main__":
    main()
