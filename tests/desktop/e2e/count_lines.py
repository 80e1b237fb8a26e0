#!/usr/bin/python3
"""Counts the thin bright lines that cross the blue block of the fixture
picture on a screenshot: the bright peaks along rows through the block.

    count_lines.py SCREENSHOT X Y

(X, Y) is a point inside the block. Each row near Y is followed left and
right from X for as long as it stays blue (lines lighten the blue, only a
line drawn at full white interrupts it briefly). Prints, for the median row,
the number of peaks and the widest gap between neighbouring peaks over the
median gap: near 1 when every line shows, 2 or more where lines are lost
(the block may be cut by the window's edge, so the count alone says little)."""
import sys

from PIL import Image

GAP = 6  # pixels of a row that may be other than blue inside the block


def bluish(p):
    return p[2] > 150 and p[2] - p[0] > 40


def span(shot, x, y):
    width = shot.size[0]
    left = right = x
    for step in (-1, 1):
        pos, miss = x, 0
        while 0 <= pos + step < width and miss <= GAP:
            pos += step
            if bluish(shot.getpixel((pos, y))):
                miss = 0
                if step < 0:
                    left = pos
                else:
                    right = pos
            else:
                miss += 1
    return left, right


def peaks(values, rise):
    """Positions of the local maxima that stand at least rise above the minima on both sides."""
    found, low, high, at, climbing = [], values[0], values[0], 0, True
    for i, v in enumerate(values[1:], 1):
        if climbing:
            if v > high:
                high, at = v, i
            elif high - v >= rise and high - low >= rise:
                found.append(at)
                climbing, low = False, v
            elif v < low:
                low = high = v
                at = i
        else:
            if v < low:
                low = v
            elif v - low >= rise:
                climbing, high, at = True, v, i
    return found


def main():
    shot = Image.open(sys.argv[1]).convert("RGB")
    x, y = int(sys.argv[2]), int(sys.argv[3])
    rows = []
    for row in range(y - 20, y + 21, 5):
        left, right = span(shot, x, row)
        values = [sum(shot.getpixel((c, row))) / 3 for c in range(left, right + 1)]
        found = peaks(values, 6) if len(values) > 2 else []
        gaps = sorted(b - a for a, b in zip(found, found[1:]))
        ratio = gaps[-1] / gaps[len(gaps) // 2] if gaps else 0.0
        rows.append((len(found), ratio))
    rows.sort()
    count, ratio = rows[len(rows) // 2]
    print(count, "%.2f" % ratio)


if __name__ == "__main__":
    main()
