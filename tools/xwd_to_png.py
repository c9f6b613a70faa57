#!/usr/bin/env python3
"""Writes the screen an X server keeps in an XWD file (Xvfb -fbdir, or `xwd -root`) as a PNG, cropped to what
is not black; a screen that is black all over is written whole.

Usage: tools/xwd_to_png.py SCREEN.xwd OUT.png [MARGIN]

Used for the README's screenshot of a message box under Xvfb (started with -br, a black root window).
Reads true-colour screens of 16, 24 or 32 bits a pixel in either byte order. MARGIN (default 8) is the
number of pixels kept around what is lit. -h or --help prints this text.
"""

import struct
import sys
import zlib


def channel(value, mask):
    """The colour channel of `mask` in a pixel value, scaled to 0..255."""
    if mask == 0:
        return 0
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((value & mask) >> shift) * 255 // top


HEADER_BYTES = 100


def read_xwd(path):
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < HEADER_BYTES:
        sys.exit(f"{path}: not an XWD file ({len(data)} bytes; its header alone takes {HEADER_BYTES})")
    f = struct.unpack(">25I", data[:HEADER_BYTES])  # the header is written most significant byte first
    header_size, byte_order, bits, line = f[0], f[7], f[11], f[12]
    width, height, ncolors = f[4], f[5], f[19]
    masks = f[14:17]
    if bits not in (16, 24, 32):
        sys.exit(f"{path}: {bits} bits a pixel are not read (true-colour screens of 16, 24 or 32 bits only)")
    offset = header_size + ncolors * 12  # the window name ends the header; the colour entries follow
    step = bits // 8
    order = "little" if byte_order == 0 else "big"
    rows = []
    for y in range(height):
        start = offset + y * line
        pixels = data[start:start + width * step]
        if len(pixels) < width * step:
            sys.exit(f"{path}: the file ends in row {y} of {height}")
        values = (int.from_bytes(pixels[x:x + step], order) for x in range(0, width * step, step))
        rows.append([tuple(channel(v, m) for m in masks) for v in values])
    return rows


def crop(rows, margin):
    lit = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if p != (0, 0, 0)]
    if not lit:
        return rows
    x0, x1 = min(x for x, _ in lit), max(x for x, _ in lit)
    y0, y1 = min(y for _, y in lit), max(y for _, y in lit)
    x0, y0 = max(x0 - margin, 0), max(y0 - margin, 0)
    x1, y1 = min(x1 + margin, len(rows[0]) - 1), min(y1 + margin, len(rows) - 1)
    return [row[x0:x1 + 1] for row in rows[y0:y1 + 1]]


def write_png(rows, path):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def usage_error(text):
    print(f"xwd_to_png.py: {text}\n{__doc__.strip()}", file=sys.stderr)
    sys.exit(2)


def main():
    words = sys.argv[1:]
    if words[:1] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return
    if len(words) not in (2, 3):
        usage_error("it takes SCREEN.xwd, OUT.png and an optional MARGIN")
    if len(words) == 3 and not words[2].isdigit():
        usage_error(f"the margin {words[2]} is not a number of pixels")
    margin = int(words[2]) if len(words) == 3 else 8
    try:
        rows = read_xwd(words[0])
        if not rows or not rows[0]:
            sys.exit(f"{words[0]}: an empty screen")
        write_png(crop(rows, margin), words[1])
    except OSError as error:
        sys.exit(f"{error.filename}: {error.strerror}")


if __name__ == "__main__":
    main()
