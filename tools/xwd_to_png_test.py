#!/usr/bin/env python3
"""Tests of xwd_to_png.py on small XWD files laid out as the X servers write them: a screen that is black
all over, a screen as `xwd -root` dumps it (its window name in the header, 256 colour entries) and a 16-bit
screen in the other byte order."""

import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SCRIPT = pathlib.Path(__file__).resolve().parent / "xwd_to_png.py"


def xwd(width, height, pixels, bits=32, byte_order=0, name=b"Xvfb main window\0", ncolors=0,
        masks=(0xFF0000, 0x00FF00, 0x0000FF)):
    """An XWD file: the big-endian header, the window name, `ncolors` colour entries and the rows."""
    step = bits // 8
    line = width * step
    header = [100 + len(name), 7, 2, 24, width, height, 0, byte_order, 32, 0, 32, bits, line, 4, *masks, 8,
              ncolors, ncolors, width, height, 0, 0, 0]
    order = "little" if byte_order == 0 else "big"
    body = b"".join(v.to_bytes(step, order) for v in pixels)
    return struct.pack(">25I", *header) + name + b"\0" * (12 * ncolors) + body


def read_png(path):
    """Width, height and the rows of RGB triples of a PNG that the script wrote (8-bit RGB, no filters)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    rows = []
    for y in range(height):
        row = raw[y * (1 + 3 * width):(y + 1) * (1 + 3 * width)]
        assert row[0] == 0
        rows.append([tuple(row[1 + 3 * x:4 + 3 * x]) for x in range(width)])
    return width, height, rows


class XwdToPngTest(unittest.TestCase):
    def convert(self, xwd_bytes, margin):
        with tempfile.TemporaryDirectory() as d:
            source, out = pathlib.Path(d) / "screen.xwd", pathlib.Path(d) / "out.png"
            source.write_bytes(xwd_bytes)
            run = subprocess.run([sys.executable, str(SCRIPT), str(source), str(out), str(margin)],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            return read_png(out)

    def test_a_black_screen_is_written_whole(self):
        width, height, rows = self.convert(xwd(3, 2, [0] * 6), 8)
        self.assertEqual((width, height), (3, 2))
        self.assertEqual(rows, [[(0, 0, 0)] * 3] * 2)

    def test_a_root_window_dump_is_cropped_to_what_is_lit(self):
        pixels = [0] * 20
        pixels[1 * 5 + 2] = 0x00FF8000  # (2, 1): orange
        width, height, rows = self.convert(xwd(5, 4, pixels, name=b"xwdump\0", ncolors=256), 1)
        # x 1..3 and y 0..2: one pixel of margin around the lit one.
        self.assertEqual((width, height), (3, 3))
        black = (0, 0, 0)
        self.assertEqual(rows, [[black] * 3, [black, (255, 128, 0), black], [black] * 3])

    def test_a_16_bit_screen_in_the_other_byte_order(self):
        masks = (0xF800, 0x07E0, 0x001F)
        width, height, rows = self.convert(xwd(3, 1, [0xF800, 0x07E0, 0x0010], bits=16, byte_order=1,
                                               masks=masks), 0)
        self.assertEqual((width, height), (3, 1))
        # Full 5- and 6-bit channels are 255; blue 16 of 31 is 16 x 255 / 31 = 131.
        self.assertEqual(rows, [[(255, 0, 0), (0, 255, 0), (0, 0, 131)]])

    def run_script(self, *words):
        return subprocess.run([sys.executable, str(SCRIPT), *words], capture_output=True, text=True)

    def test_bad_input_is_named_without_a_traceback_and_writes_nothing(self):
        cases = [
            ("an empty file", b"", "3", "screen.xwd: not an XWD file (0 bytes"),
            ("a header cut short", xwd(2, 2, [0] * 4)[:60], "3", "screen.xwd: not an XWD file (60 bytes"),
            ("rows cut short", xwd(2, 2, [0] * 4)[:-1], "3", "screen.xwd: the file ends in row 1 of 2"),
            ("8 bits a pixel", xwd(2, 1, [0] * 2, bits=8), "3", "8 bits a pixel are not read"),
            ("a margin that is no number", xwd(2, 1, [0] * 2), "wide", "the margin wide is not a number"),
            ("a missing screen", None, "3", "screen.xwd: No such file or directory"),
        ]
        for what, data, margin, message in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                source, out = pathlib.Path(d) / "screen.xwd", pathlib.Path(d) / "out.png"
                if data is not None:
                    source.write_bytes(data)
                run = self.run_script(str(source), str(out), margin)
                self.assertIn(run.returncode, (1, 2), run.stderr)
                self.assertIn(message, run.stderr)
                self.assertNotIn("Traceback", run.stderr)
                self.assertFalse(out.exists(), "a picture was written")

    def test_help_is_printed_and_wrong_words_get_the_usage(self):
        for word in ("-h", "--help"):
            run = self.run_script(word)
            self.assertEqual((run.returncode, run.stderr), (0, ""))
            self.assertIn("Usage: tools/xwd_to_png.py", run.stdout)
        run = self.run_script("screen.xwd")
        self.assertEqual(run.returncode, 2)
        self.assertIn("Usage: tools/xwd_to_png.py", run.stderr)


if __name__ == "__main__":
    unittest.main()
