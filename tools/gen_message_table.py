#!/usr/bin/env python3
"""Generates src/messages/message_table.cpp from the message table src/messages/message_table.txt.

Usage: tools/gen_message_table.py [TABLE [OUTPUT.cpp]]

TABLE (default: src/messages/message_table.txt of this repository) holds one row a line, in table order:
    "Japanese key": "English text"
Inside the quotes only \\r, \\n, \\t and \\: are escapes (\\: is a colon, for a text that holds the row's
separator '": "', written '"\\: "'); every other backslash and every double quote belongs to the text. Lines
starting with "#" and empty lines are notes. The keys must be unique, and the table is UTF-8 without a
byte-order mark, with LF line ends and no blanks after a row.
OUTPUT.cpp defaults to src/messages/message_table.cpp of this repository; when a message_table.h lies beside
it, its MESSAGE_TABLE_SIZE must be the number of rows. -h or --help prints this text.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "src", "messages", "message_table.txt")
OUTPUT = os.path.join(ROOT, "src", "messages", "message_table.cpp")
ROW_SEPARATOR = '": "'
ESCAPES = {"r": "\\r", "n": "\\n", "t": "\\t", ":": ":"}  # the escape's letter: the C++ literal's spelling
BYTE_ORDER_MARK = b"\xef\xbb\xbf"


class TableError(Exception):
    pass


def parse_row(line):
    """(key, English text) of a row line; TableError when the line is not one row."""
    if not line.startswith('"') or not line.endswith('"') or line.count(ROW_SEPARATOR) != 1:
        more = f" (a text that holds '{ROW_SEPARATOR}' writes it '\"\\: \"')" if line.count(ROW_SEPARATOR) > 1 else ""
        raise TableError('expected one row "Japanese key": "English text"' + more)
    key, english = line[1:-1].split(ROW_SEPARATOR)
    return key, english


def line_fault(raw, line):
    """What an editor left in a line that no row may hold (a carriage return, trailing blanks), or None."""
    if b"\r" in raw[:-1]:
        return "the line holds a carriage return that ends no line (CR line ends, as some old editors save " \
            "them); save the table with LF line ends"
    if raw.endswith(b"\r"):
        return "the line ends in a carriage return (CR LF line ends, as some editors save them); save the " \
            "table with LF line ends"
    if line and not line.startswith("#") and line != line.rstrip(" \t"):
        return "blanks (spaces or tabs) at the end of the line; remove them"
    return None


def read_rows(path):
    """The rows of the table file in order; TableError naming the line of the first fault."""
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(BYTE_ORDER_MARK):
        raise TableError(f"{path}:1: the file starts with a byte-order mark (bytes EF BB BF); save the table as "
                         "UTF-8 without one")
    rows, seen = [], {}
    for number, raw in enumerate(data.split(b"\n"), 1):
        try:
            line = raw.decode("utf-8")
        except UnicodeDecodeError as error:
            raise TableError(f"{path}:{number}: not UTF-8 (byte 0x{raw[error.start]:02x} at column "
                             f"{error.start + 1}); the table is written in UTF-8") from None
        fault = line_fault(raw, line)
        if fault:
            raise TableError(f"{path}:{number}: {fault}")
        if not line or line.startswith("#"):
            continue
        try:
            key, english = parse_row(line)
        except TableError as error:
            raise TableError(f"{path}:{number}: {error}") from None
        if key in seen:
            raise TableError(f"{path}:{number}: the key of line {seen[key]} again")
        seen[key] = number
        rows.append((key, english))
    if not rows:
        raise TableError(f"{path}: no rows")
    return rows


def check_size(header, rows):
    """TableError when the MESSAGE_TABLE_SIZE of the header beside the output is not the number of rows."""
    if not os.path.exists(header):
        return
    with open(header, encoding="utf-8") as f:
        found = re.search(r"MESSAGE_TABLE_SIZE = (\d+);", f.read())
    if found and int(found.group(1)) != len(rows):
        change = "raise it by one for each row added" if int(found.group(1)) < len(rows) else \
            "lower it: the table holds fewer rows than it says"
        raise TableError(f"the table holds {len(rows)} rows but MESSAGE_TABLE_SIZE in {header} is "
                         f"{found.group(1)}: set it to {len(rows)} ({change}) and run this again")


def cpp_literal(text):
    """A u"..." literal whose value is the row text (\\r, \\n, \\t, \\: decoded, other backslashes literal)."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text) and text[i + 1] in ESCAPES:
            out.append(ESCAPES[text[i + 1]])
            i += 2
            continue
        if c == "?" and i > 0 and text[i - 1] == "?":
            out.append("\\?")  # no trigraphs
        else:
            out.append({"\\": "\\\\", '"': '\\"'}.get(c, c))
        i += 1
    return 'u"' + "".join(out) + '"'


def source_text(rows):
    body = "\n".join(f"    {{{cpp_literal(k)},\n     {cpp_literal(e)}}}," for k, e in rows)
    return f"""// Generated by tools/gen_message_table.py from src/messages/message_table.txt. Do not edit by hand.
// clang-format off
#include "messages/message_table.h"

#include <iterator>

namespace {{

constexpr MessageRow kRows[] = {{
{body}
}};

static_assert(std::size(kRows) == MESSAGE_TABLE_SIZE,
              "MESSAGE_TABLE_SIZE (src/messages/message_table.h) must be the number of rows: after adding a row to "
              "src/messages/message_table.txt, raise it by one and run tools/gen_message_table.py");

}}  // namespace

std::span<const MessageRow> MessageTable() {{ return kRows; }}
"""


def main(argv):
    words = argv[1:]
    if words[:1] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if len(words) > 2 or any(w.startswith("-") for w in words):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    table = words[0] if words else TABLE
    output = words[1] if len(words) == 2 else OUTPUT
    try:
        rows = read_rows(table)
        check_size(os.path.join(os.path.dirname(os.path.abspath(output)), "message_table.h"), rows)
        text = source_text(rows)
        with open(output, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    except TableError as error:
        print(f"gen_message_table.py: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"gen_message_table.py: {error.filename}: {error.strerror}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
