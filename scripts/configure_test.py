#!/usr/bin/env python3
"""scripts/configure on a copy of the tree with CMake itself: without GoogleTest and Google Benchmark the game
configures and the tests and benchmarks are left out with one line, ./test.sh's configure
(ZERE_REQUIRE_TEST_FRAMEWORKS) fails instead, and a test source the build would skip fails the configure with
its name."""

import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@unittest.skipUnless(all(map(shutil.which, ("cmake", "ninja", "c++", "pkg-config"))),
                     "needs CMake, Ninja, a C++ compiler and pkg-config")
class ConfigureTest(unittest.TestCase):
    """scripts/configure on a copy of the tree with CMake's own build tools: without GoogleTest and Google
    Benchmark (each find refused, as on a system without them) and with a test source the build would skip."""

    def configure(self, *options, **env):
        environment = {k: v for k, v in os.environ.items() if k != "ZERE_REQUIRE_TEST_FRAMEWORKS"}
        return subprocess.run([os.path.join(self.root, "scripts", "configure"), self.build, *options],
                              text=True, capture_output=True, env={**environment, **env}, timeout=1200)

    def targets(self):
        with open(os.path.join(self.build, "build.ninja"), encoding="utf-8") as f:
            text = f.read()
        return {name: f"build {name}:" in text for name in ("zere", "zere-sample-game", "zere_tests_net",
                                                             "bench_sample_game")}

    def test_the_game_configures_without_the_test_frameworks_and_the_tests_require_them(self):
        tmp = tempfile.mkdtemp(prefix="zere-configure-")
        self.addCleanup(shutil.rmtree, tmp)
        self.root, self.build = os.path.join(tmp, "zere"), os.path.join(tmp, "zere", "build")
        os.makedirs(self.root)
        for name in ("CMakeLists.txt", "cmake", "src", "tests", "tools", "bench", "scripts"):
            copy = shutil.copytree if os.path.isdir(os.path.join(SOURCE, name)) else shutil.copy2
            copy(os.path.join(SOURCE, name), os.path.join(self.root, name))
        without = ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"]
        result = self.configure(*without)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "configure: the tests and benchmarks are left out: GoogleTest (gtest, "
                         "gmock) and Google Benchmark (benchmark) not found (./test.sh needs them; "
                         "scripts/bootstrap --tests names what is missing)\n")
        self.assertEqual(self.targets(), {"zere": True, "zere-sample-game": True, "zere_tests_net": False,
                                          "bench_sample_game": False})

        # ./test.sh's configure requires them.
        result = self.configure(*without, ZERE_REQUIRE_TEST_FRAMEWORKS="1")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("GoogleTest (gtest, gmock) and Google Benchmark (benchmark) not found: the tests, "
                      "benchmarks and fuzz harnesses need them", " ".join(result.stderr.split()))

        # Found again, they are built; a test source the build would skip fails the configure with its name.
        found = ["-DCMAKE_DISABLE_FIND_PACKAGE_GTest=OFF", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=OFF"]
        strays = ["tests/stray_test.cpp", "tests/net/other_test.cc"]
        for stray in strays:
            with open(os.path.join(self.root, stray), "w", encoding="utf-8") as f:
                f.write("// a test the build never compiles\n")
        result = self.configure(*found)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("test sources the build never compiles: tests/stray_test.cpp, tests/net/other_test.cc "
                      "(a test program's sources are tests/<folder>/**/*.cpp): move or rename them",
                      " ".join(result.stderr.split()))
        for stray in strays:
            os.remove(os.path.join(self.root, stray))
        result = self.configure(*found)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.targets(), dict.fromkeys(self.targets(), True))


if __name__ == "__main__":
    unittest.main()
