#!/usr/bin/env python3
"""Cases of run.sh, test.sh and .ci/run: what they hand to cmake and zere, and what they refuse early.

Each case runs a copy of the scripts in a temporary folder with cmake, ctest and the two Python checks
replaced by stand-ins that only log their words (so nothing is configured or built), zere and the sample
game's writer replaced in the build folder the same way, and the package query of scripts/bootstrap logged
on its way to the real one.
"""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UNUSED_DISPLAY = ":7391"  # no X server listens here

LOGGING_TOOL = """#!/bin/sh
{ printf '%s' "$(basename "$0")"; printf '\\t%s' "$@"; printf '\\n'; } >> "$FAKE_LOG"
"""


def write_program(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class ScriptCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="zere-scripts-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.root = os.path.join(self.tmp, "zere")
        os.makedirs(os.path.join(self.root, ".ci"))
        for name in ("run.sh", "test.sh", ".ci/run"):
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(self.root, name))
        shutil.copytree(os.path.join(SOURCE, "scripts"), os.path.join(self.root, "scripts"))
        self.log = os.path.join(self.tmp, "log")
        fakes = os.path.join(self.tmp, "fakes")
        for tool in ("cmake", "ctest", "python3"):
            write_program(os.path.join(fakes, tool), LOGGING_TOOL)
        write_program(os.path.join(fakes, "dpkg-query"),
                      LOGGING_TOOL + f'exec {shutil.which("dpkg-query")} "$@"\n')
        build = os.path.join(self.root, "build")
        write_program(os.path.join(build, "src/app/zere"), LOGGING_TOOL)
        write_program(os.path.join(build, "tools/zere-sample-game"), LOGGING_TOOL + 'mkdir -p "$1"\n')
        self.sample_game = os.path.join(build, "sample-game")
        # The caller's folder, with a game folder in it.
        self.work = os.path.join(self.tmp, "work")
        os.makedirs(os.path.join(self.work, "game"))
        self.game = os.path.join(self.work, "game")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ZERE_BUILD_DIR",
                                 "ZERE_WARNINGS_AS_ERRORS")}
        self.env.update(PATH=fakes + os.pathsep + os.environ["PATH"], FAKE_LOG=self.log,
                        CMAKE_BUILD_PARALLEL_LEVEL="2")

    def run_script(self, script, *words, **env):
        if os.path.exists(self.log):
            os.remove(self.log)
        return subprocess.run([os.path.join(self.root, script), *words], cwd=self.work, text=True,
                              capture_output=True, env={**self.env, **env}, timeout=120)

    def calls(self, program=None):
        """The logged calls, each a list of the program's name and its words."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            lines = [line.rstrip("\n").split("\t") for line in f]
        return [line for line in lines if program is None or line[0] == program]

    def configures(self):
        """The configure calls of cmake by build folder: {folder: words}."""
        found = {}
        for call in self.calls("cmake"):
            if "-B" in call:
                found[call[call.index("-B") + 1]] = call[1:]
        return found


class RunScriptTest(ScriptCase):
    def test_help_and_unknown_options_are_answered_before_bootstrap(self):
        cases = [
            (["-h"], 0, "Usage: run.sh"),
            (["--help"], 0, "Usage: run.sh"),
            (["--frobnicate"], 2, "run.sh: unknown option --frobnicate"),
            (["game", "Test_Of_Main", "-x"], 2, "run.sh: unknown option -x"),
        ]
        for words, status, text in cases:
            with self.subTest(words=words):
                result = self.run_script("run.sh", *words, SDL_VIDEODRIVER="offscreen")
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(text, result.stdout + result.stderr)
                if status == 2:
                    self.assertIn("Usage: run.sh", result.stderr)
                self.assertEqual(self.calls(), [], "bootstrap, the build or zere ran")

    def test_words_reach_zere_as_given_with_the_folder_made_absolute(self):
        sample = self.sample_game
        cases = [
            (["--version"], ["--version"]),
            (["Test_Of_Main"], [sample, "Test_Of_Main"]),
            (["-f", "Data", "Use_Debug_Window"], [sample, "-f", "Data", "Use_Debug_Window"]),
            (["game", "Test_Of_Main"], [self.game, "Test_Of_Main"]),
            (["Test_Of_Main", "game"], ["Test_Of_Main", self.game]),
            (["-f", "-x", "game"], ["-f", "-x", self.game]),
            (["", "game", "-f"], ["", self.game, "-f"]),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                result = self.run_script("run.sh", *words, SDL_VIDEODRIVER="offscreen")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual([c[1:] for c in self.calls("zere")], [expected])
                wrote_sample = len(self.calls("zere-sample-game")) == 1
                self.assertEqual(wrote_sample, sample in expected)

    def test_an_unreachable_display_stops_after_bootstrap_and_before_the_build(self):
        self.assertFalse(os.path.exists("/tmp/.X11-unix/X" + UNUSED_DISPLAY[1:]))
        result = self.run_script("run.sh", "game", DISPLAY=UNUSED_DISPLAY)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"run.sh: the display cannot be opened (DISPLAY={UNUSED_DISPLAY}), so the game cannot "
                      "be shown.", result.stderr)
        self.assertNotEqual(self.calls("dpkg-query"), [], "bootstrap did not run first")
        self.assertEqual(self.calls("cmake") + self.calls("zere"), [], "it built or started zere")


class TestScriptTest(ScriptCase):
    # run.sh is given a display and a video system, so its own display checks let it through.
    RUN_ENV = {"SDL_VIDEODRIVER": "offscreen", "DISPLAY": UNUSED_DISPLAY}

    def test_test_sh_configures_the_build_folder_as_run_sh_did(self):
        result = self.run_script("run.sh", "game", **self.RUN_ENV)
        self.assertEqual(result.returncode, 0, result.stderr)
        first = self.configures()
        result = self.run_script("test.sh")
        self.assertEqual(result.returncode, 0, result.stderr)
        second = self.configures()
        self.assertIn("build", first)
        # The same words: the same compile commands, so nothing run.sh built is compiled again.
        self.assertEqual(second.get("build"), first["build"])
        self.assertIn("build-asan", second)
        for folder, words in second.items():
            self.assertFalse(any(w.startswith("-DZERE_WARNINGS_AS_ERRORS") for w in words), (folder, words))

    def test_ci_makes_warnings_errors_in_both_builds_and_run_sh_configures_alike(self):
        result = self.run_script(".ci/run")
        self.assertEqual(result.returncode, 0, result.stderr)
        ci = self.configures()
        self.assertEqual(sorted(ci), ["build", "build-asan"])
        for folder, words in ci.items():
            self.assertIn("-DZERE_WARNINGS_AS_ERRORS=ON", words, folder)
        result = self.run_script("run.sh", "game", ZERE_WARNINGS_AS_ERRORS="ON", **self.RUN_ENV)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.configures().get("build"), ci["build"])


if __name__ == "__main__":
    unittest.main()
