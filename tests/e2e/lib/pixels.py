"""Reads pixels of a screenshot.

Usage: pixels.py check IMAGE < LINES    lines "X Y RRGGBB": prints each pixel that differs, exits 1
       pixels.py where IMAGE RRGGBB     prints "X Y" of every pixel of that colour, row by row
"""
import subprocess
import sys


def load(image):
    size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", image], capture_output=True, text=True, check=True)
    width, height = map(int, size.stdout.split())
    rgb = subprocess.run(["/usr/bin/convert", image, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return width, height, rgb


def colour(rgb, width, x, y):
    i = 3 * (y * width + x)
    return rgb[i:i + 3].hex()


def main():
    mode, image = sys.argv[1], sys.argv[2]
    width, height, rgb = load(image)
    if mode == "where":
        want = sys.argv[3].lower()
        for y in range(height):
            for x in range(width):
                if colour(rgb, width, x, y) == want:
                    print(x, y)
        return 0
    bad = 0
    for line in sys.stdin:
        if not line.strip():
            continue
        x, y, want = line.split()
        got = colour(rgb, width, int(x), int(y))
        if got != want.lower():
            print(f"pixel {x},{y}: {got}, expected {want}")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
