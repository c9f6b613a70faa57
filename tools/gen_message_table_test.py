#!/usr/bin/env python3
"""Tests of gen_message_table.py: the repository's table regenerates the committed message_table.cpp byte for
byte; a small table's escapes (\\: for a text holding the separator), notes and order come out as C++ literals;
a malformed row, a key given twice, a missing table, CR LF line ends, a byte-order mark, blanks after a row and
a size above the rows are named with their place and cause, and no output is written; a row added to a copy
of the table asks for the raise of the table's size in words, and a row that is not UTF-8 is named with its
line."""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parent
SCRIPT = TOOLS / "gen_message_table.py"
COMMITTED = TOOLS.parent / "src" / "messages" / "message_table.cpp"


class GenMessageTableTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="zere-messages-")
        self.addCleanup(self.tmp.cleanup)
        self.out = os.path.join(self.tmp.name, "out.cpp")

    def generate(self, *words):
        return subprocess.run([sys.executable, str(SCRIPT), *words], capture_output=True, text=True, timeout=60)

    def table(self, text, name="table.txt"):
        """A table file holding `text` (bytes as they are, a str in UTF-8)."""
        path = os.path.join(self.tmp.name, name)
        with open(path, "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode("utf-8"))
        return path

    def test_the_repository_table_regenerates_the_committed_file(self):
        result = self.generate(str(TOOLS.parent / "src" / "messages" / "message_table.txt"), self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.out, "rb") as generated, open(COMMITTED, "rb") as committed:
            self.assertTrue(generated.read() == committed.read(),
                            "src/messages/message_table.cpp differs from what its table generates: run "
                            "tools/gen_message_table.py")

    def test_rows_become_literals_in_table_order(self):
        # \r \n \t are escapes, and \: a colon (a text that holds the separator); any other backslash, a
        # double quote and ?? stay text.
        table = self.table('# a note\n\n"終了\\r\\n": "End\\t\\v[1]"\n"\\s": "say "hi"??!"\n'
                           '"名前": "the file "a"\\: "b"\\:"\n')
        result = self.generate(table, self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = pathlib.Path(self.out).read_text(encoding="utf-8")
        first = text.index('    {u"終了\\r\\n",\n     u"End\\t\\\\v[1]"},\n')
        second = text.index('    {u"\\\\s",\n     u"say \\"hi\\"?\\?!"},\n')
        third = text.index('    {u"名前",\n     u"the file \\"a\\": \\"b\\":"},\n')
        self.assertLess(first, second)
        self.assertLess(second, third)
        self.assertNotIn("a note", text)

    def test_faults_are_named_and_write_nothing(self):
        # A table whose output lies beside a header with MESSAGE_TABLE_SIZE 3.
        sized = os.path.join(self.tmp.name, "sized")
        os.makedirs(sized)
        pathlib.Path(sized, "message_table.h").write_text("constexpr std::size_t MESSAGE_TABLE_SIZE = 3;\n")
        cases = [
            ("a row without its English text", self.table('"a": "A"\n"b"\n', "short.txt"),
             "short.txt:2: expected one row"),
            ("two separators", self.table('"a": "A": "B"\n', "two.txt"),
             "two.txt:1: expected one row \"Japanese key\": \"English text\" (a text that holds '\": \"' writes "
             "it '\"\\: \"')"),
            # What an editor leaves: named as such, at the line where it is.
            ("CR LF line ends", self.table(b'# a note\r\n"a": "A"\r\n', "crlf.txt"),
             "crlf.txt:1: the line ends in a carriage return (CR LF line ends, as some editors save them); save "
             "the table with LF line ends"),
            ("CR line ends", self.table(b'# a note\r"a": "A"\r', "cr.txt"),
             "cr.txt:1: the line holds a carriage return that ends no line (CR line ends, as some old editors "
             "save them); save the table with LF line ends"),
            ("a byte-order mark", self.table(b'\xef\xbb\xbf"a": "A"\n', "bom.txt"),
             "bom.txt:1: the file starts with a byte-order mark (bytes EF BB BF); save the table as UTF-8 "
             "without one"),
            ("a blank after a row", self.table('"a": "A"\n"b": "B" \n', "blank.txt"),
             "blank.txt:2: blanks (spaces or tabs) at the end of the line; remove them"),
            # The size raised but no row added.
            ("a size above the rows", self.table('"a": "A"\n"b": "B"\n', "sized.txt"),
             f"the table holds 2 rows but MESSAGE_TABLE_SIZE in {sized}/message_table.h is 3: set it to 2 "
             "(lower it: the table holds fewer rows than it says) and run this again", sized),
            ("a key twice", self.table('"a": "A"\n# note\n"a": "B"\n', "twice.txt"),
             "twice.txt:3: the key of line 1 again"),
            ("no rows", self.table("# only a note\n", "empty.txt"), "empty.txt: no rows"),
            ("a missing table", os.path.join(self.tmp.name, "none.txt"), "none.txt: No such file or directory"),
        ]
        for what, table, message, *folder in cases:
            with self.subTest(what):
                out = os.path.join(folder[0], "message_table.cpp") if folder else self.out
                result = self.generate(table, out)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertNotIn("Traceback", result.stderr)
                self.assertFalse(os.path.exists(out), "an output was written")

    def test_a_row_added_as_contributing_says(self):
        # A copy of the repository's table and header, the generated file beside them as in src/messages.
        messages = os.path.join(self.tmp.name, "src", "messages")
        os.makedirs(messages)
        source = TOOLS.parent / "src" / "messages"
        table = pathlib.Path(messages, "message_table.txt")
        header = pathlib.Path(messages, "message_table.h")
        output = os.path.join(messages, "message_table.cpp")
        rows = (source / "message_table.txt").read_text(encoding="utf-8")
        table.write_text(rows + '"新しい文言": "A new text"\n', encoding="utf-8")
        size = int(re.search(r"MESSAGE_TABLE_SIZE = (\d+);", (source / "message_table.h").read_text()).group(1))
        header_text = (source / "message_table.h").read_text(encoding="utf-8")
        header.write_text(header_text, encoding="utf-8")

        # The size not raised: the generator says what to do, and writes nothing.
        result = self.generate(str(table), output)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"gen_message_table.py: the table holds {size + 1} rows but MESSAGE_TABLE_SIZE in "
                      f"{header} is {size}: set it to {size + 1} (raise it by one for each row added) and run "
                      "this again\n", result.stderr)
        self.assertFalse(os.path.exists(output))

        # Raised: the row is generated, and the size check of the generated file says in words what it asks.
        header.write_text(header_text.replace(f"MESSAGE_TABLE_SIZE = {size};",
                                              f"MESSAGE_TABLE_SIZE = {size + 1};"), encoding="utf-8")
        result = self.generate(str(table), output)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        text = pathlib.Path(output).read_text(encoding="utf-8")
        self.assertIn('    {u"新しい文言",\n     u"A new text"},\n};', text)
        self.assertIn("static_assert(std::size(kRows) == MESSAGE_TABLE_SIZE,\n"
                      '              "MESSAGE_TABLE_SIZE (src/messages/message_table.h) must be the number of rows: '
                      'after adding a row to "\n'
                      '              "src/messages/message_table.txt, raise it by one and run '
                      'tools/gen_message_table.py");', text)

        # A row that is not UTF-8 is named by its file and line.
        os.remove(output)
        with open(table, "ab") as f:
            f.write(b'"\x83e\x83X\x83g": "Test"\n')
        result = self.generate(str(table), output)
        self.assertEqual(result.returncode, 1, result.stderr)
        lines = rows.count("\n") + 2
        self.assertEqual(result.stderr, f"gen_message_table.py: {table}:{lines}: not UTF-8 (byte 0x83 at column 2); "
                         "the table is written in UTF-8\n")
        self.assertFalse(os.path.exists(output))

    def test_help_and_wrong_words(self):
        for word in ("-h", "--help"):
            result = self.generate(word)
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            self.assertIn("Usage: tools/gen_message_table.py", result.stdout)
        result = self.generate("a", "b", "c")
        self.assertEqual(result.returncode, 2)
        self.assertIn("Usage:", result.stderr)


if __name__ == "__main__":
    unittest.main()
