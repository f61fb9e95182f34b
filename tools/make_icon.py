#!/usr/bin/env python3
"""Draws Kestrova's window icon: 32 x 32 pixels in 256 colours, a kestrel-blue
disc with an orange crosshair. Run it to regenerate src/win32/kestrova.ico."""
import struct
import sys

SIZE = 32
PALETTE = [(0, 0, 0), (40, 70, 140), (240, 140, 30), (255, 255, 255)] + [(0, 0, 0)] * 252


def pixel(x, y):
    dx, dy = x - 15.5, y - 15.5
    r2 = dx * dx + dy * dy
    if r2 > 15.5 ** 2:
        return None
    if abs(dx) < 1.5 or abs(dy) < 1.5:
        return 2
    if 8.5 ** 2 < r2 < 10.5 ** 2:
        return 3
    return 1


def main(path):
    rows, mask_rows = [], []
    for y in reversed(range(SIZE)):  # bottom-up, as DIBs are stored
        indices = [pixel(x, y) for x in range(SIZE)]
        rows.append(bytes(0 if i is None else i for i in indices))
        bits = 0
        for x, i in enumerate(indices):
            if i is None:
                bits |= 1 << (31 - x)
        mask_rows.append(struct.pack(">I", bits))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = header + palette + b"".join(rows) + b"".join(mask_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 22)
    with open(path, "wb") as out:
        out.write(directory + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/win32/kestrova.ico")
