"""Checks text cells of a screenshot against the font files in screen/fonts/, the built-in fonts' source.

Usage: text_cells.py IMAGE CELL_HEIGHT FG BG < CELLS
  IMAGE        a screenshot of the picture (its top-left pixel is the picture's)
  FG, BG       the expected colours as rrggbb
  CELLS        lines "ROW COL CODE": 1-based text cell and code page 437 code
Every pixel of every listed cell must be FG where the glyph has a dot and BG elsewhere. Prints the
first mismatches and exits 1 when there are any.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
import make_fonts  # noqa: E402


def main():
    image, height, fg, bg = sys.argv[1], int(sys.argv[2]), sys.argv[3].lower(), sys.argv[4].lower()
    size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", image], capture_output=True, text=True, check=True)
    width, _ = map(int, size.stdout.split())
    rgb = subprocess.run(["/usr/bin/convert", image, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    glyphs = make_fonts.build_font(height)
    bad = 0
    for line in sys.stdin:
        if not line.strip():
            continue
        row, col, code = map(int, line.split())
        for y in range(height):
            for x in range(8):
                px, py = (col - 1) * 8 + x, (row - 1) * height + y
                at = (py * width + px) * 3
                got = rgb[at:at + 3].hex()
                want = fg if glyphs[code][y] & (0x80 >> x) else bg
                if got != want:
                    bad += 1
                    if bad <= 5:
                        print(f"cell {row},{col} code {code}: pixel {px},{py} is {got}, expected {want}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
