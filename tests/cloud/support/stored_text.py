"""The text of a stored document file (annotations, folder descriptions),
in either form of the program's stored-text codec:
  plain:      0x20, then the text;
  compressed: 0x01, a random byte R, then the zlib stream Z scrambled as
              stored byte j = K(j) XOR Z[(j + R) mod N], K(j) = (29 j + 71) mod 256.
An empty file is the empty text.
"""
import zlib


def decode(data):
    """The text of the bytes of a stored file; ValueError when they are no such file."""
    if not data:
        return ""
    if data[0] == 0x20:
        return data[1:].decode("utf-8")
    if data[0] != 0x01 or len(data) < 2:
        raise ValueError("not a stored text")
    rotation = data[1]
    stored = data[2:]
    n = len(stored)
    stream = bytearray(n)
    for j, byte in enumerate(stored):
        stream[(j + rotation) % n] = byte ^ ((29 * j + 71) & 0xFF)
    try:
        return zlib.decompress(bytes(stream)).decode("utf-8")
    except zlib.error as error:
        raise ValueError("damaged stored text: %s" % error)


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())
