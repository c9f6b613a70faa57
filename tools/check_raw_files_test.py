#!/usr/bin/env python3
"""Tests of check_raw_files.py on small temporary trees: a tree whose raw calls are all listed passes; a
planted raw call (a plain call, one through std:: or ::, a file stream, std::filesystem, a library's
open-by-path call, a raw call in a listed file's other function) fails with a line that names the file, the
line, the call and its function; calls in comments and texts, member calls and std::remove of a range pass;
a listed site that is gone, an entry without a reason and a folder entry are handled as the list says."""

import pathlib
import unittest

from tree_check_case import TreeCheckCase

SCRIPT = pathlib.Path(__file__).resolve().parent / "check_raw_files.py"

ALLOW = """\
# file function call  # reason
src/files/check.cpp  Check::OpenIt  open  # the check itself
src/files/check.cpp  -  stat  # a file-scope call
src/authoring/  *  *  # the writers
"""

CHECK = """\
#include "files/check.h"
#include <fstream>  // an include is no call

namespace {
int gSize = stat("/x", nullptr);
}  // namespace

class Check {
 public:
  int OpenIt(const char* path) {
    auto quiet = [&] { return open(path, 0); };  // open() in a comment is no call
    return quiet() + open(path, 0);
  }
};

void Clean(std::vector<int>& v, Stream& s) {
  v.erase(std::remove(v.begin(), v.end(), 0), v.end());
  s.open("not a raw call");
  const char* text = "fopen(\\"x\\")";
  const char* raw = R"(unlink("y"))";
}
"""


class TreeCase(TreeCheckCase):
    SCRIPT = SCRIPT

    def setUp(self):
        super().setUp()
        self.write("tools/raw_file_calls.txt", ALLOW)
        self.write("src/files/check.cpp", CHECK)
        self.write("src/authoring/writer.cpp", "void W() { std::ofstream out(\"x\"); }\n")

    def test_a_tree_whose_raw_calls_are_listed_passes(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_a_planted_raw_call_fails_and_names_its_line_and_function(self):
        cases = [
            ("int Read(const char* p) {\n  return open(p, 0);\n}\n", "src/text/font.cpp:2: raw file call open in Read"),
            ("void Save() {\n  FILE* f = std::fopen(\"a\", \"rb\");\n}\n",
             "src/text/font.cpp:2: raw file call fopen in Save"),
            ("void Gone() { ::unlink(\"a\"); }\n", "src/text/font.cpp:1: raw file call unlink in Gone"),
            ("void Old() { std::remove(\"a\"); }\n", "src/text/font.cpp:1: raw file call remove in Old"),
            ("void Rd() { std::ifstream in(\"a\"); }\n", "src/text/font.cpp:1: raw file call ifstream in Rd"),
            ("bool E() { return std::filesystem::exists(\"a\"); }\n",
             "src/text/font.cpp:1: raw file call std::filesystem in E"),
            ("int F(Lib* l) { return FT_New_Face(l, \"a.ttf\", 0, nullptr); }\n",
             "src/text/font.cpp:1: raw file call FT_New_Face in F"),
            ("int S(P& p) { return p.lib->sfload(p.synth, \"a.sf2\", 1); }\n",
             "src/text/font.cpp:1: raw file call sfload in S"),
            ("namespace a {\nstruct T {\n  void M() { mkdir(\"d\", 0); }\n};\n}\n",
             "src/text/font.cpp:3: raw file call mkdir in T::M"),
        ]
        for text, fault in cases:
            with self.subTest(fault=fault):
                self.write("src/text/font.cpp", text)
                self.assert_fails_with(fault, "not in tools/raw_file_calls.txt")

    def test_an_allowed_call_in_another_function_of_a_listed_file_fails(self):
        self.write("src/files/check.cpp", CHECK + "int Other(const char* p) { return open(p, 0); }\n")
        self.assert_fails_with("src/files/check.cpp:22: raw file call open in Other")

    def test_moving_a_listed_call_to_another_line_still_passes(self):
        self.write("src/files/check.cpp", "\n\n\n" + CHECK)
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_a_listed_site_that_is_gone_fails(self):
        self.write("src/files/check.cpp", CHECK.replace(" + open(path, 0)", "").replace("open(path, 0); }",
                                                                                   "0; }"))
        self.assert_fails_with("tools/raw_file_calls.txt:2: no raw call open in src/files/check.cpp Check::OpenIt")

    def test_an_entry_without_a_reason_fails(self):
        self.write("tools/raw_file_calls.txt", ALLOW + "src/files/check.cpp  Check::Close  close\n")
        self.assert_fails_with("raw_file_calls.txt:5: expected 'file function call  # reason'")


if __name__ == "__main__":
    unittest.main()
