#!/usr/bin/env python3
"""Tests of check_layers.py on small temporary trees: a tree that keeps its layers passes; an upward include,
an include of a library not declared below, an include of the data writers (authoring, declared above the
layers it writes) from a layer below them, an include of the tests' support or GoogleTest, a declaration that
builds on a later library and an undeclared folder each fail with a line that names the fault."""

import pathlib
import subprocess
import sys
import unittest

from tree_check_case import TreeCheckCase

SCRIPT = pathlib.Path(__file__).resolve().parent / "check_layers.py"

LAYERS = """\
# bottom up
platform:
state: platform
files: state
data: files
text: data
sound: state
authoring: data files state
"""


class TreeCase(TreeCheckCase):
    SCRIPT = SCRIPT

    def setUp(self):
        super().setUp()
        self.write("cmake/layers.txt", LAYERS)
        self.write("src/platform/window.h", "#pragma once\n#include <string>\n")
        self.write("src/state/paths.h", '#pragma once\n#include "platform/window.h"\n')
        self.write("src/files/reader.cpp", '#include "files/reader.h"\n#include "state/paths.h"\n')
        self.write("src/files/reader.h", "#pragma once\n")
        self.write("src/data/table.cpp", '#include "platform/window.h"  // reached through files and state\n')
        self.write("src/text/layout.cpp", '#include "data/table.h"\n#include "gl/gl.h"  // not a library\n')
        self.write("src/sound/mixer.cpp", '#include "state/paths.h"\n')
        self.write("src/authoring/table_writer.cpp", '#include "authoring/table_writer.h"\n#include "data/table.h"\n')

    def test_a_tree_that_keeps_its_layers_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_a_planted_upward_include_fails_and_names_the_line(self):
        self.write("src/files/reader.cpp", '#include "files/reader.h"\n\n#include "data/table.h"\n')
        self.assert_fails_with("src/files/reader.cpp:3: files includes data/table.h", "not below files")

    def test_an_include_of_a_library_beside_it_fails(self):
        self.write("src/text/layout.cpp", '#include "sound/mixer.h"\n')  # sound is not below text
        self.assert_fails_with("src/text/layout.cpp:1: text includes sound/mixer.h")

    def test_headers_are_checked_like_sources(self):
        self.write("src/platform/window.h", '#pragma once\n# include "state/paths.h"\n')
        self.assert_fails_with("src/platform/window.h:2: platform includes state/paths.h")

    def test_a_layer_below_the_writers_that_includes_them_fails(self):
        self.write("src/data/table.cpp", '#include "data/table.h"\n#include "authoring/table_writer.h"\n')
        self.assert_fails_with("src/data/table.cpp:2: data includes authoring/table_writer.h",
                               "authoring is not below data")

    def test_the_writers_including_a_library_they_do_not_build_on_fails(self):
        self.write("src/authoring/table_writer.cpp", '#include "text/layout.h"\n')  # text is not below authoring
        self.assert_fails_with("src/authoring/table_writer.cpp:1: authoring includes text/layout.h",
                               "text is not below authoring")

    def test_an_include_of_the_tests_support_or_googletest_fails(self):
        cases = [('#include "support/fresh_game.h"\n', '"support/fresh_game.h"'),
                 ("#include <gtest/gtest.h>\n", "<gtest/gtest.h>"), ("#include <gmock/gmock.h>\n", "<gmock/gmock.h>")]
        for text, named in cases:
            with self.subTest(include=named):
                self.write("src/authoring/table_writer.cpp", text)
                self.assert_fails_with(f"src/authoring/table_writer.cpp:1: authoring includes {named}, "
                                       "which only tests may include")

    def test_a_declaration_that_builds_on_a_later_library_fails(self):
        self.write("cmake/layers.txt", LAYERS.replace("state: platform", "state: platform files"))
        self.assert_fails_with("state builds on files, which is not declared above it")

    def test_an_undeclared_folder_fails(self):
        self.write("src/extra/thing.cpp", "int x;\n")
        self.assert_fails_with("src/extra: folder not declared")

    def test_help_and_words_it_cannot_use_get_a_message_not_a_traceback(self):
        cases = [
            (["-h"], 0, "Usage: check_layers.py", ""),
            (["--help"], 0, "Usage: check_layers.py", ""),
            ([str(self.root / "src")], 2, "", "holds no cmake/layers.txt"),
            ([str(self.root), "extra"], 2, "", "Usage: check_layers.py"),
            (["--frobnicate"], 2, "", "Usage: check_layers.py"),
        ]
        for words, status, out, err in cases:
            with self.subTest(words=words):
                done = subprocess.run([sys.executable, str(SCRIPT), *words], capture_output=True, text=True)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(out, done.stdout)
                self.assertIn(err, done.stderr)
                self.assertNotIn("Traceback", done.stderr)
        code, out = self.run_check()
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
