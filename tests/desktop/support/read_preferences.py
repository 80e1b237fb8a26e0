#!/usr/bin/env python3
"""Prints the JSON document of a stored settings file (plain or compressed
form) on one line, read with nothing but Python's own modules."""
import json
import sys
import zlib


def decode(data):
    if not data:
        return ""
    if data[0] == 0x20:
        return data[1:].decode("utf-8")
    if data[0] != 0x01 or len(data) < 2:
        raise ValueError("unknown file form")
    rot_byte, stored = data[1], data[2:]
    n = len(stored)
    rot = rot_byte % n if n else 0
    z = bytearray(n)
    for j, s in enumerate(stored):
        z[(j + rot) % n] = ((29 * j + 71) & 0xFF) ^ s
    return zlib.decompress(bytes(z)).decode("utf-8")


def main():
    with open(sys.argv[1], "rb") as f:
        print(json.dumps(json.loads(decode(f.read()))))


if __name__ == "__main__":
    main()
