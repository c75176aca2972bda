#!/usr/bin/env python3
"""Writes image files of the kinds other programs write and the library reads, byte by byte:
BMP of 16 bits (5-5-5 and 5-6-5 bit fields), RLE4, the OS/2 1.x and 2.x headers; PCX of 1 bit in
one and four planes, 2 and 4 bits packed, 24 bits in three planes, 8 bits whose palette follows a
wrong marker. Each picture is small and holds
every colour it can, so a wrong bit order or palette shows.

  image_fixtures.py FOLDER      (the files are written there, named by their kind)
"""
import os
import struct
import sys

W, H = 11, 5  # odd sizes: row padding and partial bytes are exercised


def index(x, y, colours):
    return (x * 3 + y * 5 + x * y) % colours


def palette(colours):
    return [((37 * i) & 0xFF, (91 * i + 40) & 0xFF, (53 * i + 200) & 0xFF) for i in range(colours)]


def bmp(header, pixels, entries=b"", masks=b""):
    offset = 14 + len(header) + len(masks) + len(entries)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + masks + entries + pixels


def rows_bottom_up(row_bytes):
    out = b""
    for y in reversed(range(H)):
        r = row_bytes(y)
        out += r + b"\0" * (-len(r) % 4)
    return out


def info_header(bits, compression, size=40, colours=0):
    return struct.pack("<IiiHHIIiiII", size, W, H, 1, bits, compression, 0, 2835, 2835, colours, 0) + b"\0" * (size - 40)


def bmp16(five_six_five):
    def word(x, y):
        r, g, b = (x * 23) & 0xFF, (y * 61) & 0xFF, ((x + y) * 17) & 0xFF
        if five_six_five:
            return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3
    pixels = rows_bottom_up(lambda y: b"".join(struct.pack("<H", word(x, y)) for x in range(W)))
    if five_six_five:
        return bmp(info_header(16, 3), pixels, masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F))
    return bmp(info_header(16, 0), pixels)


def bmp_rle4():
    entries = b"".join(bytes((b, g, r, 0)) for r, g, b in palette(16))
    data = b""
    for y in reversed(range(H)):
        row = [index(x, y, 16) for x in range(W)]
        # The first two pixels as a run of the value's two nibbles, the rest as a literal.
        data += bytes((2, row[0] << 4 | row[1]))
        rest = row[2:]
        literal = bytes(rest[i] << 4 | (rest[i + 1] if i + 1 < len(rest) else 0) for i in range(0, len(rest), 2))
        data += bytes((0, len(rest))) + literal + b"\0" * (len(literal) % 2) + b"\0\0"
    data += b"\0\1"
    return bmp(info_header(4, 2, colours=16), data, entries)


def bmp_os2(size, bits):
    colours = 1 << bits
    if size == 12:
        header = struct.pack("<IHHHH", 12, W, H, 1, bits)
        entries = b"".join(bytes((b, g, r)) for r, g, b in palette(colours))
    else:
        full = struct.pack("<IiiHHIIiiII", size, W, H, 1, bits, 0, 0, 0, 0, colours, 0) + b"\0" * 24
        header = full[:size]
        entries = b"".join(bytes((b, g, r, 0)) for r, g, b in palette(colours))
    per_byte = 8 // bits

    def row(y):
        out = bytearray((W + per_byte - 1) // per_byte)
        for x in range(W):
            out[x // per_byte] |= index(x, y, colours) << (8 - bits * (1 + x % per_byte))
        return bytes(out)
    return bmp(header, rows_bottom_up(row), entries)


def pcx(bits, planes, plane_row, header_colours=None):
    bpl = (W * bits + 7) // 8
    bpl += bpl % 2
    head = bytearray(128)
    head[0:4] = bytes((0x0A, 5, 1, bits))
    head[4:12] = struct.pack("<HHHH", 0, 0, W - 1, H - 1)
    if header_colours:
        for i, (r, g, b) in enumerate(palette(header_colours)):
            head[16 + 3 * i:19 + 3 * i] = bytes((r, g, b))
    head[65] = planes
    head[66:68] = struct.pack("<H", bpl)
    data = b""
    for y in range(H):
        for p in range(planes):
            raw = plane_row(y, p).ljust(bpl, b"\0")
            for v in raw:  # each byte as a run of one: every value is coded the same way
                data += bytes((0xC1, v))
    return bytes(head) + data


def pcx_planar():
    def plane_row(y, p):
        out = bytearray((W + 7) // 8)
        for x in range(W):
            out[x // 8] |= ((index(x, y, 16) >> p) & 1) << (7 - x % 8)
        return bytes(out)
    return pcx(1, 4, plane_row, 16)


def pcx_mono():
    return pcx(1, 1, lambda y, p: bytes(((index(x, y, 2) and 1) << 7 | 0x55) & 0xFF for x in range(0, W, 8)), 2)


def pcx_packed(bits):
    per_byte = 8 // bits

    def plane_row(y, p):
        out = bytearray((W + per_byte - 1) // per_byte)
        for x in range(W):
            out[x // per_byte] |= index(x, y, 1 << bits) << (8 - bits * (1 + x % per_byte))
        return bytes(out)
    return pcx(bits, 1, plane_row, 1 << bits)


def pcx_rgb():
    return pcx(8, 3, lambda y, p: bytes(((x * 23, y * 61, (x + y) * 17)[p]) & 0xFF for x in range(W)))


def pcx_wrong_marker():
    body = pcx(8, 1, lambda y, p: bytes(index(x, y, 256) for x in range(W)))
    return body + b"\x0d" + b"".join(bytes(c) for c in palette(256))


FILES = {
    "bmp16_555.bmp": lambda: bmp16(False),
    "bmp16_565_bitfields.bmp": lambda: bmp16(True),
    "bmp_rle4.bmp": bmp_rle4,
    "bmp_os2_core_4bit.bmp": lambda: bmp_os2(12, 4),
    "bmp_os2v2_16byte_8bit.bmp": lambda: bmp_os2(16, 8),
    "bmp_os2v2_64byte_4bit.bmp": lambda: bmp_os2(64, 4),
    "pcx_1bit.pcx": pcx_mono,
    "pcx_4planes.pcx": pcx_planar,
    "pcx_2bit_packed.pcx": lambda: pcx_packed(2),
    "pcx_4bit_packed.pcx": lambda: pcx_packed(4),
    "pcx_24bit.pcx": pcx_rgb,
    "pcx_wrong_marker.pcx": pcx_wrong_marker,
}


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(sys.argv[1], name), "wb") as f:
            f.write(make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
