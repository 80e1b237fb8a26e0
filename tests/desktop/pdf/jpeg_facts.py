#!/usr/bin/env python3
"""Prints a JPEG's width, height and the RGB colour at its centre, as PIL reads them."""
import sys

from PIL import Image

with Image.open(sys.argv[1]) as image:
    if image.format != "JPEG":
        sys.exit(2)
    rgb = image.convert("RGB")
    r, g, b = rgb.getpixel((rgb.width // 2, rgb.height // 2))
    print(rgb.width, rgb.height, r, g, b)
