#!/usr/bin/env python3
"""Every program of the project answers -h and --help with its usage and writes nothing.

Usage: scripts/program_help_test.py BUILD_FOLDER

Walks the executables the build left in BUILD_FOLDER (leaving out CMakeFiles/ and the libFuzzer harnesses,
which parse their own flags) and the scripts of the source tree (the Python tools through python3), and runs
each with -h and with --help in an empty working folder with an empty home folder: each must end with 0, print
its usage on standard output and nothing on standard error, and leave both folders empty. The scripts must be
executable, and the modules the Python tools share say what they are modules of.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = ["run.sh", "test.sh", "scripts/configure", "scripts/bootstrap", "tools/gen_message_table.py",
           "tools/check_layers.py", "tools/check_raw_files.py", "tools/xwd_to_png.py"]
# The modules the Python tools share: not programs, they answer with a line naming the tools they belong to.
MODULES = ["tools/tree_check.py", "tools/tree_check_case.py", "tools/raw_file_objects.py"]
BUILD = None  # set from the command line


def is_program(path):
    """An executable file that the system can start: an ELF file or a script."""
    if not os.path.isfile(path) or os.path.islink(path) or not os.access(path, os.X_OK):
        return False
    with open(path, "rb") as f:
        head = f.read(4)
    return head == b"\x7fELF" or head[:2] == b"#!"


def build_programs(build):
    found = []
    for folder, subfolders, files in os.walk(build):
        subfolders[:] = sorted(d for d in subfolders if d != "CMakeFiles")
        for name in sorted(files):
            path = os.path.join(folder, name)
            if name.endswith("_fuzz") or name.endswith(".so") or ".so." in name:
                continue
            if is_program(path):
                found.append(path)
    return found


class ProgramHelpTest(unittest.TestCase):
    def answer(self, program, word):
        with tempfile.TemporaryDirectory(prefix="zere-help-") as tmp:
            work, home = os.path.join(tmp, "work"), os.path.join(tmp, "home")
            os.makedirs(work)
            os.makedirs(home)
            env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
            env.update(HOME=home, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
            # The Python tools are run as README.md and CONTRIBUTING.md name them, through python3.
            command = [sys.executable, program] if program.endswith(".py") else [program]
            result = subprocess.run([*command, word], cwd=work, env=env, capture_output=True, text=True,
                                    errors="replace", timeout=120)
            left = {folder: os.listdir(path) for folder, path in (("working", work), ("home", home))}
        return result, left

    def check(self, program):
        for word in ("-h", "--help"):
            with self.subTest(program=os.path.relpath(program, BUILD if program.startswith(BUILD) else SOURCE),
                              word=word):
                result, left = self.answer(program, word)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertNotEqual(result.stdout.strip(), "", "no usage on standard output")
                self.assertIn("usage", result.stdout.lower(), result.stdout)
                self.assertEqual(result.stderr, "", "it wrote on standard error")
                for folder, names in left.items():
                    self.assertEqual(names, [], f"it wrote into the {folder} folder")

    def test_every_program_of_the_build_answers_help(self):
        programs = build_programs(BUILD)
        self.assertIn(os.path.join(BUILD, "src", "app", "zere"), programs, "the walk missed zere")
        for program in programs:
            self.check(program)

    def test_every_script_answers_help(self):
        for script in SCRIPTS:
            self.check(os.path.join(SOURCE, script))
            # Each can be started by its path, as README.md and CONTRIBUTING.md show it.
            self.assertTrue(os.access(os.path.join(SOURCE, script), os.X_OK), script + " is not executable")

    def test_every_module_of_the_tools_says_so(self):
        for module in MODULES:
            with self.subTest(module):
                result, _ = self.answer(os.path.join(SOURCE, module), "--help")
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertIn(os.path.basename(module) + " is a module of tools/", result.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    BUILD = os.path.abspath(sys.argv.pop())
    unittest.main()
