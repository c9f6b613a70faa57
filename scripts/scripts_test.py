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
import time
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UNUSED_DISPLAY = ":7391"  # no X server listens here

LOGGING_TOOL = """#!/bin/sh
{ printf '%s' "$(basename "$0")"; printf '\\t%s' "$@"; printf '\\n'; } >> "$FAKE_LOG"
"""

# cmake --build also notes in FAKE_BUILDS when it starts and ends, and while FAKE_HOLD names a file that is
# there it waits before it ends.
BUILDING_CMAKE = LOGGING_TOOL + """[ "$1" = --build ] || exit 0
echo "start $2 $$" >> "$FAKE_BUILDS"
while [ -n "${FAKE_HOLD:-}" ] && [ -e "$FAKE_HOLD" ]; do sleep 0.05; done
echo "end $2 $$" >> "$FAKE_BUILDS"
"""

# zere, when it starts, notes whether run.sh's build lock is free and whether it holds a descriptor of it.
LOCK_PROBING_ZERE = LOGGING_TOOL + """lock="$(dirname "$0")/../../.zere-build.lock"
if [ ! -e "$lock" ]; then
  echo "no lock file" >> "$FAKE_LOG"
elif flock -n "$lock" true; then
  echo "lock free" >> "$FAKE_LOG"
else
  echo "lock held" >> "$FAKE_LOG"
fi
for fd in /proc/$$/fd/*; do
  [ "$(readlink "$fd")" -ef "$lock" ] && echo "lock inherited" >> "$FAKE_LOG"
done
exit 0
"""


# ctest also runs the command FAKE_TEST_RUNS names, as a test of the build would.
TESTING_CTEST = LOGGING_TOOL + """[ -z "${FAKE_TEST_RUNS:-}" ] || timeout 60 sh -c "$FAKE_TEST_RUNS"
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
        write_program(os.path.join(fakes, "python3"), LOGGING_TOOL)
        write_program(os.path.join(fakes, "ctest"), TESTING_CTEST)
        write_program(os.path.join(fakes, "cmake"), BUILDING_CMAKE)
        write_program(os.path.join(fakes, "dpkg-query"),
                      LOGGING_TOOL + f'exec {shutil.which("dpkg-query")} "$@"\n')
        build = os.path.join(self.root, "build")
        write_program(os.path.join(build, "src/app/zere"), LOCK_PROBING_ZERE)
        self.lock_file = os.path.join(build, ".zere-build.lock")
        self.builds = os.path.join(self.tmp, "builds")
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
                        FAKE_BUILDS=self.builds, CMAKE_BUILD_PARALLEL_LEVEL="2")

    def run_script(self, script, *words, **env):
        if os.path.exists(self.log):
            os.remove(self.log)
        return subprocess.run([os.path.join(self.root, script), *words], cwd=self.work, text=True,
                              capture_output=True, env={**self.env, **env}, timeout=120)

    def start_script(self, script, errors, **env):
        """Starts a script without waiting for it, its standard error going to the file `errors`."""
        with open(errors, "w", encoding="utf-8") as err:
            return subprocess.Popen([os.path.join(self.root, script)], cwd=self.work, stdout=subprocess.DEVNULL,
                                    stderr=err, env={**self.env, **env})

    def builds_noted(self):
        """What the stand-in cmake noted of its builds: [("start" or "end", folder, process id)]."""
        if not os.path.exists(self.builds):
            return []
        with open(self.builds, encoding="utf-8") as f:
            return [tuple(line.split()) for line in f]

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

    def test_a_folder_that_may_not_be_opened_is_named_with_its_reason(self):
        # Root opens every folder: it runs run.sh as the user "nobody" on root's folders, another user's for
        # it. Any other user's folders are made unopenable by their modes.
        player = []
        if os.geteuid() == 0:
            if not shutil.which("setpriv"):
                self.skipTest("no setpriv to run as another user than root")
            player = [shutil.which("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"]
            os.chmod(self.tmp, 0o755)
        private, closed = os.path.join(self.work, "private"), os.path.join(self.work, "closed")
        os.makedirs(os.path.join(private, "game"))
        os.makedirs(closed)
        os.chmod(private, 0o700 if player else 0)
        os.chmod(closed, 0)
        self.addCleanup(os.chmod, private, 0o755)
        self.addCleanup(os.chmod, closed, 0o755)
        game = os.path.join(private, "game")
        cases = [
            ("private/game", "run.sh: the game folder private/game cannot be reached: you may not open the "
             "folder private on its way (permission denied)\n"),
            (game, f"run.sh: the game folder {game} cannot be reached: you may not open the folder {private} "
             "on its way (permission denied)\n"),
            ("closed", "run.sh: you may not open the game folder closed (permission denied)\n"),
            ("private/none/game", "run.sh: the game folder private/none/game cannot be reached: you may not "
             "open the folder private on its way (permission denied)\n"),
        ]
        for folder, line in cases:
            with self.subTest(folder):
                result = subprocess.run(player + [os.path.join(self.root, "run.sh"), folder], cwd=self.work,
                                        text=True, capture_output=True, env=self.env, timeout=120)
                self.assertEqual((result.returncode, result.stderr), (1, line))
                self.assertEqual(self.calls(), [], "bootstrap, the build or zere ran")

    def test_without_xdpyinfo_a_named_display_is_left_to_zere(self):
        # PATH as it is, but for xdpyinfo: each program linked into one folder after the stand-ins.
        programs = os.path.join(self.tmp, "programs")
        os.makedirs(programs)
        for folder in self.env["PATH"].split(os.pathsep):
            for name in (os.listdir(folder) if os.path.isdir(folder) else []):
                target = os.path.join(programs, name)
                if name != "xdpyinfo" and not os.path.lexists(target):
                    os.symlink(os.path.join(folder, name), target)
        result = self.run_script("run.sh", "game", DISPLAY=UNUSED_DISPLAY, PATH=programs)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([c[1:] for c in self.calls("zere")], [[self.game]])

    def test_an_unreachable_display_stops_after_bootstrap_and_before_the_build(self):
        self.assertFalse(os.path.exists("/tmp/.X11-unix/X" + UNUSED_DISPLAY[1:]))
        result = self.run_script("run.sh", "game", DISPLAY=UNUSED_DISPLAY)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"run.sh: the display cannot be opened (DISPLAY={UNUSED_DISPLAY}), so the game cannot "
                      "be shown.", result.stderr)
        self.assertNotEqual(self.calls("dpkg-query"), [], "bootstrap did not run first")
        self.assertEqual(self.calls("cmake") + self.calls("zere"), [], "it built or started zere")


# The C++ compiler's answer to -E -v: its include folders, FAKE_INCLUDE alone.
FAKE_COMPILER = """#!/bin/sh
printf '#include <...> search starts here:\\n %s\\nEnd of search list.\\n' "$FAKE_INCLUDE" >&2
"""

FAKE_CMAKE = """#!/bin/sh
echo "cmake version $FAKE_CMAKE_VERSION"
"""

# The modules the build looks for, as stand-in .pc files, each with what it requires as its packages do.
MODULES = {"sdl2": "", "libpng": "zlib", "libjpeg": "", "libtiff-4": "", "zlib": "", "freetype2": "",
           "fontconfig": "freetype2", "vorbisfile": "vorbis", "vorbis": "ogg", "ogg": "", "vorbisenc": "vorbis",
           "opusfile": "opus ogg", "opus": "", "theoradec": "ogg", "theoraenc": "theoradec", "openal": "",
           "fluidsynth": "sdl2 glib-2.0", "glib-2.0": "", "libcurl": "", "openssl": "", "gtest": "",
           "gmock": "gtest", "benchmark": "", "x11": ""}
HEADERS = ["GL/glcorearb.h", "KHR/khrplatform.h"]


class BootstrapWithoutAptTest(unittest.TestCase):
    """scripts/bootstrap on a system without apt-get: PATH holds only the shell tools it uses, the real
    pkg-config over stand-in modules, and stand-ins for the other programs it looks for; the system's files
    (the soundfonts) lie in a stand-in tree."""

    TOOLS = ["c++", "cc", "cmake", "ninja", "python3", "flock", "pkg-config"]
    SOUNDFONT = "usr/share/soundfonts/FluidR3_GM.sf2"

    def run_bootstrap(self, tools, missing=(), headers_missing=(), cmake_version="3.28.3", dpkg=False,
                      words=(), soundfont=True, fonts=None, env=()):
        """`fonts`: what a stand-in fc-list prints (None: no fc-list)."""
        with tempfile.TemporaryDirectory(prefix="zere-bootstrap-") as tmp:
            bin_folder, modules, include, system = (os.path.join(tmp, name)
                                                    for name in ("bin", "pc", "include", "system"))
            for folder in (bin_folder, modules, include, system):
                os.makedirs(folder)
            for real in ("bash", "sed", "dirname", "head", "tail"):
                os.symlink(shutil.which(real), os.path.join(bin_folder, real))
            stand_ins = {"c++": FAKE_COMPILER, "cmake": FAKE_CMAKE}
            for tool in tools:
                if tool == "pkg-config":
                    os.symlink(shutil.which("pkg-config"), os.path.join(bin_folder, tool))
                else:
                    write_program(os.path.join(bin_folder, tool), stand_ins.get(tool, "#!/bin/sh\nexit 0\n"))
            if dpkg:
                write_program(os.path.join(bin_folder, "dpkg-query"), "#!/bin/sh\nexit 0\n")
            if fonts is not None:
                write_program(os.path.join(bin_folder, "fc-list"), f"#!/bin/sh\nprintf '%s' '{fonts}'\n")
            for module, requires in MODULES.items():
                if module not in missing:
                    with open(os.path.join(modules, module + ".pc"), "w", encoding="utf-8") as f:
                        f.write(f"Name: {module}\nDescription: stand-in\nVersion: 1.0\nRequires: {requires}\n")
            for header in HEADERS:
                if header not in headers_missing:
                    os.makedirs(os.path.join(include, os.path.dirname(header)), exist_ok=True)
                    open(os.path.join(include, header), "w").close()
            if soundfont:
                os.makedirs(os.path.join(system, os.path.dirname(self.SOUNDFONT)))
                with open(os.path.join(system, self.SOUNDFONT), "wb") as f:
                    f.write(SOUNDFONT_HEAD)
            env = {"PATH": bin_folder, "HOME": tmp, "PKG_CONFIG_LIBDIR": modules, "FAKE_INCLUDE": include,
                   "FAKE_CMAKE_VERSION": cmake_version, "ZERE_BOOTSTRAP_ROOT": system, **dict(env)}
            result = subprocess.run([os.path.join(SOURCE, "scripts", "bootstrap"), *words], text=True,
                                    capture_output=True, env=env, timeout=60)
            return result, bin_folder

    def test_everything_present_goes_on_and_what_is_really_missing_is_named(self):
        everything = self.TOOLS
        tests = ["--tests"]
        cases = [
            ("everything there", dict(tools=everything), []),
            ("everything there, for the tests", dict(tools=everything, words=tests), []),
            ("dpkg but no apt-get", dict(tools=everything, dpkg=True), []),
            ("two libraries missing", dict(tools=everything, missing=("openal", "gmock"), words=tests),
             ["library openal (pkg-config module)", "library gmock (pkg-config module)"]),
            # Only the module that is not there, not those that require it.
            ("a module others require", dict(tools=everything, missing=("sdl2",)),
             ["library sdl2 (pkg-config module)"]),
            ("two modules that require others", dict(tools=everything, missing=("gtest", "ogg"), words=tests),
             ["library ogg (pkg-config module)", "library gtest (pkg-config module)"]),
            ("a header of OpenGL", dict(tools=everything, headers_missing=("GL/glcorearb.h",)),
             ["header GL/glcorearb.h (OpenGL's headers; not in the include folders of c++)"]),
            ("the header it includes", dict(tools=everything, headers_missing=("KHR/khrplatform.h",)),
             ["header KHR/khrplatform.h (OpenGL's headers; not in the include folders of c++)"]),
            # Named with its path: a newer CMake later on PATH is not the one used.
            ("an old CMake", dict(tools=everything, cmake_version="3.20.0"),
             ["CMake 3.25 or newer ({bin}/cmake, the first cmake on PATH, is 3.20.0)"]),
            ("a CMake of the same minor", dict(tools=everything, cmake_version="3.25.0"), []),
            ("no compilers", dict(tools=["cmake", "ninja", "python3", "flock", "pkg-config"]),
             ["C++ compiler (c++, g++, clang++)", "C compiler (cc, gcc, clang)",
              "the headers, which cannot be checked without a C++ compiler: GL/glcorearb.h KHR/khrplatform.h"]),
            ("no Ninja and no pkg-config", dict(tools=["c++", "cc", "cmake", "python3", "flock"]),
             ["Ninja (ninja, ninja-build, samu)", "pkg-config (pkg-config, pkgconf)",
              "the libraries, which cannot be checked without pkg-config: sdl2 x11 libpng"]),
        ]
        for what, words, named in cases:
            with self.subTest(what):
                result, bin_folder = self.run_bootstrap(**words)
                named = [line.format(bin=bin_folder) for line in named]
                self.assertEqual(result.returncode, 1 if named else 0, result.stderr)
                self.assertNotIn("installing", result.stdout + result.stderr)
                if not named:
                    self.assertEqual(result.stderr, "")
                    continue
                head = "bootstrap: there is no apt-get and dpkg here, so nothing is installed; the build needs " \
                    "these, missing:\n"
                self.assertIn(head, result.stderr)
                after = result.stderr.split(head, 1)[1]
                listed = [line[2:] for line in after.splitlines() if line.startswith("  ")]
                self.assertEqual([line for line in listed if not line.startswith("the libraries")],
                                 [line for line in named if not line.startswith("the libraries")])
                for line in named:
                    self.assertTrue(any(item.startswith(line) for item in listed), (line, result.stderr))

    def test_what_only_the_tests_or_a_game_need_is_said_without_failing(self):
        # (case, words of run_bootstrap, status, standard error): the test frameworks are what ./test.sh needs;
        # a missing soundfont or IPA Gothic is what a game lacks, with the packages that bring it.
        frameworks = ("bootstrap: ./test.sh also needs GoogleTest and Google Benchmark (./run.sh does not), "
                      "missing:\n  library gtest (pkg-config module)\n  library benchmark (pkg-config module)\n")
        no_soundfont = ("bootstrap: no General MIDI soundfont in SDL_SOUNDFONTS, /usr/share/sounds/sf2/ or "
                        "/usr/share/soundfonts/, so games play without their MIDI music; fluid-soundfont-gm "
                        "(Fedora, openSUSE), soundfont-fluid (Arch) or timgm6mb-soundfont (Debian) brings one\n")
        no_font = ("bootstrap: the font IPA Gothic (IPAGothic) is not installed, so Japanese text shows as empty "
                   "boxes; ipa-gothic-fonts (Fedora, openSUSE), otf-ipafont (Arch) or fonts-ipafont-gothic "
                   "(Debian) brings it\n")
        tools = self.TOOLS
        # A file that SDL_SOUNDFONTS names is a soundfont only with its RIFF "sfbk" header.
        named = tempfile.NamedTemporaryFile(suffix=".sf2")
        self.addCleanup(named.close)
        named.write(SOUNDFONT_HEAD)
        named.flush()
        no_header = f"bootstrap: {__file__}, named in SDL_SOUNDFONTS, is not a soundfont (no RIFF \"sfbk\" header)\n"
        cases = [
            ("the test frameworks missing", dict(tools=tools, missing=("gtest", "benchmark")), 0, frameworks),
            ("no soundfont", dict(tools=tools, soundfont=False), 0, no_soundfont),
            ("a soundfont named in SDL_SOUNDFONTS", dict(tools=tools, soundfont=False,
                                                         env={"SDL_SOUNDFONTS": "/nowhere.sf2:" + named.name}),
             0, ""),
            ("another file named in SDL_SOUNDFONTS", dict(tools=tools, soundfont=False,
                                                          env={"SDL_SOUNDFONTS": __file__}),
             0, no_header + no_soundfont),
            ("no IPA Gothic", dict(tools=tools, fonts=""), 0, no_font),
            ("IPA Gothic there", dict(tools=tools, fonts="IPAGothic,IPAゴシック\n"), 0, ""),
        ]
        for what, words, status, errors in cases:
            with self.subTest(what):
                result, _ = self.run_bootstrap(**words)
                self.assertEqual((result.returncode, result.stderr), (status, errors))


# The first bytes of a soundfont: a RIFF file (its size, little-endian) of the form "sfbk".
SOUNDFONT_HEAD = b"RIFF\x04\x00\x00\x00sfbk"


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def wait_until(check, what):
    """Waits until check() is true; a script that never gets there fails the case after a minute."""
    deadline = time.monotonic() + 60
    while not check():
        if time.monotonic() > deadline:
            raise AssertionError("never happened: " + what)
        time.sleep(0.05)


class BuildLockTest(ScriptCase):
    # run.sh is given a video system, so its display checks let it through.
    ENV = {"SDL_VIDEODRIVER": "offscreen"}

    def test_a_build_folder_this_user_cannot_write_is_named_with_what_to_do(self):
        # Root writes in every folder: it takes the lock as the user "nobody" in root's folders.
        player = []
        if os.geteuid() == 0:
            if not shutil.which("setpriv"):
                self.skipTest("no setpriv to run as another user than root")
            player = [shutil.which("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"]
        top = tempfile.mkdtemp(prefix="zere-lock-")
        self.addCleanup(shutil.rmtree, top)
        os.makedirs(os.path.join(top, "build"))
        lock = os.path.join(top, "build_lock")  # where "nobody" may read it
        shutil.copy(os.path.join(self.root, "scripts", "build_lock"), lock)
        os.chmod(lock, 0o644)
        for folder in (top, os.path.join(top, "build")):
            os.chmod(folder, 0o755 if player else 0o555)
            self.addCleanup(os.chmod, folder, 0o755)
        for folder in (os.path.join(top, "build"), os.path.join(top, "new", "build")):
            with self.subTest(folder):
                result = subprocess.run(player + ["bash", "-c", f'. "{lock}"; lock_build_folder "$1"; echo locked',
                                                  "run.sh", folder], text=True, capture_output=True, timeout=60)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (
                    1, "", f"run.sh: cannot write in the build folder {folder}: build as the user who owns it, "
                    f'or take it over (chown -R "$USER" {folder}) or remove it so that it is made again\n'))

    def test_two_scripts_on_one_build_folder_build_it_one_after_the_other(self):
        waiting = ("{}: waiting for another run.sh or test.sh to finish with {} (it holds "
                   "{}/.zere-build.lock)\n")
        for first, second in [("run.sh", "run.sh"), ("run.sh", "test.sh"), ("test.sh", "run.sh"),
                              ("test.sh", "test.sh")]:
            with self.subTest(first=first, second=second):
                if os.path.exists(self.builds):
                    os.remove(self.builds)
                hold = os.path.join(self.tmp, "hold")
                open(hold, "w").close()
                errors = [os.path.join(self.tmp, "first.err"), os.path.join(self.tmp, "second.err")]
                runs = [self.start_script(first, errors[0], FAKE_HOLD=hold, **self.ENV)]
                wait_until(lambda: len(self.builds_noted()) == 1, first + " starts its build")
                runs.append(self.start_script(second, errors[1], FAKE_HOLD=hold, **self.ENV))
                # The second waits for the first's lock, or (without a lock) starts a second build.
                wait_until(lambda: "waiting" in read_text(errors[1]) or len(self.builds_noted()) > 1,
                           second + " waits or builds")
                os.remove(hold)
                for run in runs:
                    self.assertEqual(run.wait(timeout=120), 0, read_text(errors[runs.index(run)]))
                # In each folder every build ends before the next one starts.
                noted = self.builds_noted()
                for folder in {f for _, f, _ in noted}:
                    steps = [(step, pid) for step, f, pid in noted if f == folder]
                    for i, (step, pid) in enumerate(steps):
                        self.assertEqual(step, "start" if i % 2 == 0 else "end", (folder, noted))
                        if step == "end":
                            self.assertEqual(pid, steps[i - 1][1], (folder, noted))
                self.assertEqual(sum(1 for step, f, _ in noted if f == "build" and step == "start"), 2, noted)
                # One line for the wait, whatever its length (a second test.sh may wait for build-asan too).
                self.assertEqual(read_text(errors[1]).count(waiting.format(second, "build", "build")), 1,
                                 read_text(errors[1]))

    def test_a_lock_left_by_a_killed_holder_does_not_block(self):
        os.makedirs(os.path.dirname(self.lock_file), exist_ok=True)
        killed = subprocess.run(["bash", "-c", 'exec {fd}>>"$0"; flock "$fd"; kill -9 $$', self.lock_file])
        self.assertEqual(killed.returncode, -9)
        self.assertTrue(os.path.exists(self.lock_file))
        result = self.run_script("run.sh", "game", **self.ENV)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("waiting", result.stderr)
        self.assertEqual([c[1:] for c in self.calls("zere")], [[self.game]])

    def test_a_run_sh_that_test_sh_runs_as_a_test_builds_without_waiting(self):
        out = os.path.join(self.tmp, "nested.out")
        runs = f"'{os.path.join(self.root, 'run.sh')}' '{self.game}' >> '{out}' 2>&1; echo $? >> '{out}'"
        result = self.run_script("test.sh", FAKE_TEST_RUNS=runs, **self.ENV)
        self.assertEqual(result.returncode, 0, result.stderr)
        nested = read_text(out)
        self.assertNotIn("waiting", nested)
        # Both test runs (build/ and build-asan/) started run.sh, which built build/ and started zere.
        statuses = [line for line in nested.splitlines() if not line.startswith("configure: configuring ")]
        self.assertEqual(statuses, ["0", "0"], nested)
        self.assertEqual(len(self.calls("zere")), 2)

    def test_run_sh_releases_its_lock_before_zere_starts(self):
        for words in (["game"], [], ["--version"]):
            with self.subTest(words=words):
                result = self.run_script("run.sh", *words, **self.ENV)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(len(self.calls("zere")), 1)
                with open(self.log, encoding="utf-8") as f:
                    probes = [line.strip() for line in f if line.startswith(("lock", "no lock"))]
                # The lock was taken (its file is there), and zere neither waits for it nor holds it.
                self.assertEqual(probes, ["lock free"])


class TestScriptTest(ScriptCase):
    # run.sh is given a display and a video system, so its own display checks let it through.
    RUN_ENV = {"SDL_VIDEODRIVER": "offscreen", "DISPLAY": UNUSED_DISPLAY}

    def test_test_sh_configures_the_build_folder_as_run_sh_did(self):
        result = self.run_script("run.sh", "game", **self.RUN_ENV)
        self.assertEqual(result.returncode, 0, result.stderr)
        # CMake's lines go away: one line says what the wait is.
        self.assertIn("configure: configuring build with CMake (the first configure of a folder takes about a "
                      "minute)\n", result.stdout)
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
