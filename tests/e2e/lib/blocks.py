"""Checks a scaled picture in a raw RGB screenshot (8 bits per channel) read from standard input.

Usage: blocks.py WIDTH HEIGHT PICTURE_X PICTURE_Y PICTURE_WIDTH PICTURE_HEIGHT FACTOR
                 PAGE_WIDTH PAGE_HEIGHT CENTRE_X CENTRE_Y RADIUS

Everything outside the picture rectangle is black; inside it, something is not black, and every
lit pixel lies within RADIUS page pixels of page pixel (CENTRE_X, CENTRE_Y) as the picture shows
the PAGE_WIDTH x PAGE_HEIGHT page; with FACTOR N >= 1 every N x N block of the picture, counted
from its corner, is one colour. FACTOR 0 skips the block check (a fractional scale). Exits 1
with a message on the first fault.
"""
import sys


def main():
    width, height, px, py, pw, ph, factor, page_w, page_h = (int(a) for a in sys.argv[1:10])
    centre_x, centre_y, radius = (float(a) for a in sys.argv[10:13])
    sx, sy = pw / page_w, ph / page_h
    data = sys.stdin.buffer.read()
    if len(data) != width * height * 3:
        sys.exit(f"screenshot has {len(data)} bytes, expected {width}x{height}x3")
    row_bytes = width * 3
    black_row = bytes(row_bytes)
    lit = False
    for y in range(height):
        row = data[y * row_bytes:(y + 1) * row_bytes]
        if not (py <= y < py + ph):
            if row != black_row:
                x = next(i for i in range(0, row_bytes, 3) if row[i:i + 3] != b"\0\0\0") // 3
                sys.exit(f"pixel {x},{y} outside the picture is not black")
            continue
        if row[:px * 3] != bytes(px * 3) or row[(px + pw) * 3:] != bytes(row_bytes - (px + pw) * 3):
            sys.exit(f"row {y}: the bars beside the picture are not black")
        inside = row[px * 3:(px + pw) * 3]
        if inside != bytes(pw * 3):
            lit = True
            # The row's outermost lit pixels, in page coordinates (the circle is convex).
            first_lit = (pw * 3 - len(inside.lstrip(b"\0"))) // 3
            last_lit = (len(inside.rstrip(b"\0")) - 1) // 3
            page_y = (y - py + 0.5) / sy
            for x in (first_lit, last_lit):
                page_x = (x + 0.5) / sx
                if (page_x - centre_x) ** 2 + (page_y - centre_y) ** 2 > radius ** 2:
                    sys.exit(f"lit pixel {px + x},{y} (page {page_x:.1f},{page_y:.1f}) outside the cube's circle")
        if factor < 1:
            continue
        # Within a row every run of N pixels from the picture's corner repeats one pixel...
        for bx in range(0, pw, factor):
            pixel = inside[bx * 3:bx * 3 + 3]
            if inside[bx * 3:(bx + factor) * 3] != pixel * factor:
                sys.exit(f"block at {px + bx},{y} is not one colour across")
        # ...and every row of a block repeats the block's first row.
        first = py + (y - py) // factor * factor
        if first != y and row != data[first * row_bytes:(first + 1) * row_bytes]:
            sys.exit(f"row {y} differs from row {first} of its blocks")
    if not lit:
        sys.exit("the picture is all black")


main()
