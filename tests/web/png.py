"""Reads 8-bit PNG pictures (greyscale, RGB, RGBA; what chromium and the game write) into rows
of RGB tuples, and compares two of them."""
import math
import struct
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (0, 2, 6), f"{path}: unsupported PNG kind"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {0: 1, 2: 3, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    pick = (lambda l, x: (l[x], l[x], l[x])) if channels == 1 else (lambda l, x: tuple(l[x * channels:x * channels + 3]))
    return width, height, [[pick(r, x) for x in range(width)] for r in rows]


def rmse(a, b):
    """Root mean square difference of two pictures of one size, per channel, 0..255."""
    (wa, ha, pa), (wb, hb, pb) = a, b
    assert (wa, ha) == (wb, hb), f"sizes differ: {wa}x{ha} and {wb}x{hb}"
    total = 0
    for ra, rb in zip(pa, pb):
        for ca, cb in zip(ra, rb):
            total += (ca[0] - cb[0]) ** 2 + (ca[1] - cb[1]) ** 2 + (ca[2] - cb[2]) ** 2
    return math.sqrt(total / (wa * ha * 3))


def colours(picture):
    """The number of distinct colours (a blank frame has one)."""
    return len({c for row in picture[2] for c in row})
