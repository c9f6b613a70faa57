"""The shared base of the tree checks' tests: a temporary tree to write files into, and a run of the check
script (the subclass's SCRIPT) over it."""

import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest


class TreeCheckCase(unittest.TestCase):
    SCRIPT = None  # the check script under test

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, relative, text):
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(textwrap.dedent(text))

    def run_check(self, *options):
        done = subprocess.run([sys.executable, str(self.SCRIPT), str(self.root), *options], capture_output=True,
                              text=True)
        return done.returncode, done.stdout

    def assert_fails_with(self, *fragments, options=()):
        code, out = self.run_check(*options)
        self.assertEqual(code, 1, f"the check should fail:\n{out}")
        for fragment in fragments:
            self.assertIn(fragment, out)


if __name__ == "__main__":
    import tree_check

    sys.exit(tree_check.answer_as_module(sys.argv, "tools/check_layers_test.py and tools/check_raw_files_test.py"))
