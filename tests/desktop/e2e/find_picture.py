#!/usr/bin/python3
"""Finds a picture made of large blocks of distinct colours on a screenshot,
loosely: a region whose coarse grid of mean colours is near the picture's.

    find_picture.py SCREENSHOT PICTURE [MIN_WIDTH]

Prints "x y width height" of the best match in screenshot pixels (the widest
when several match) and exits 0, or exits 1 when nothing matches. Regions
narrower than MIN_WIDTH pixels are not considered."""
import sys

from PIL import Image

GRID = 4           # cells per side of the coarse grid
TOLERANCE = 40.0   # mean per-channel difference a match may have
SCALE = 2          # the screenshot is searched at half size


def grid_means(image, box):
    x0, y0, x1, y1 = box
    cells = []
    for gy in range(GRID):
        for gx in range(GRID):
            # The middle of each cell only, so that edges and borders do not count.
            cx0 = x0 + (x1 - x0) * (gx + 0.25) / GRID
            cx1 = x0 + (x1 - x0) * (gx + 0.75) / GRID
            cy0 = y0 + (y1 - y0) * (gy + 0.25) / GRID
            cy1 = y0 + (y1 - y0) * (gy + 0.75) / GRID
            cell = image.crop((int(cx0), int(cy0), max(int(cx1), int(cx0) + 1), max(int(cy1), int(cy0) + 1)))
            pixels = list(cell.getdata())
            cells.append(tuple(sum(p[i] for p in pixels) / len(pixels) for i in range(3)))
    return cells


def difference(a, b):
    return sum(abs(p[i] - q[i]) for p, q in zip(a, b) for i in range(3)) / (3 * len(a))


def components(image, colour, tolerance=48):
    """Bounding boxes of the connected regions of pixels near colour."""
    width, height = image.size
    data = image.load()
    seen = bytearray(width * height)
    near = lambda p: all(abs(p[i] - colour[i]) <= tolerance for i in range(3))
    boxes = []
    for y in range(height):
        for x in range(width):
            if seen[y * width + x] or not near(data[x, y]):
                continue
            stack = [(x, y)]
            seen[y * width + x] = 1
            x0, y0, x1, y1 = x, y, x, y
            count = 0
            while stack:
                px, py = stack.pop()
                count += 1
                x0, y0, x1, y1 = min(x0, px), min(y0, py), max(x1, px), max(y1, py)
                for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if 0 <= nx < width and 0 <= ny < height and not seen[ny * width + nx] and near(data[nx, ny]):
                        seen[ny * width + nx] = 1
                        stack.append((nx, ny))
            if count >= 12:
                boxes.append((x0, y0, x1 + 1, y1 + 1))
    return boxes


def main():
    screenshot = Image.open(sys.argv[1]).convert("RGB")
    picture = Image.open(sys.argv[2]).convert("RGB")
    min_width = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    screen = screenshot.resize((screenshot.width // SCALE, screenshot.height // SCALE))
    wanted = grid_means(picture, (0, 0, picture.width, picture.height))
    # The picture's top-left block: its regions on the screen give the candidates.
    corner = wanted[0]
    aspect = picture.width / picture.height
    best = None
    for x0, y0, x1, y1 in components(screen, corner):
        # The block is the picture's top-left quarter; cropping may cut it a little.
        for factor in (2.0, 1.9, 2.1):
            width = (x1 - x0) * factor
            for height in ((y1 - y0) * factor, width / aspect):
                box = (x0, y0, x0 + width, y0 + height)
                if box[2] > screen.width + 2 or box[3] > screen.height + 2 or width * SCALE < min_width:
                    continue
                d = difference(grid_means(screen, box), wanted)
                if d <= TOLERANCE and (best is None or width > best[1][2] - best[1][0]):
                    best = (d, box)
    if best is None:
        return 1
    x0, y0, x1, y1 = (v * SCALE for v in best[1])
    print(int((x0 + x1) / 2), int((y0 + y1) / 2), int(x1 - x0), int(y1 - y0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
