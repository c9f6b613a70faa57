"""Tests of check_raw_files.py on small temporary trees: a tree whose raw calls are all listed passes; a
planted raw call (a plain call, one through std:: or ::, a file stream, std::filesystem, a library's
open-by-path call, a raw call in a listed file's other function) fails with a line that names the file, the
line, the call and its function; so does each member of the raw families (the *at and *64 variants, exec and
spawn, library loading, a function's address, the stream templates, the libraries' other open-by-path calls
and file options, OpenRegular under any scope, thread starts), a call on a spliced line and one in a .inc
fragment, and each spelling that names a raw function (after a keyword and "::", as a value in a cast,
braces, a table or a template argument, a #define alias, an internal entry, a process or timer start); calls
in comments and texts, member calls, std::remove of a range, a member or parameter named like a raw function,
and a thread object only declared, moved or joined pass; a listed site that is gone, an entry without a
reason, a folder entry and a source file of an unknown kind are handled as the list says.

The object pass runs on objects compiled here with the project's own symbol and library lists and a manifest
as the build writes it: it fails a raw call that only the built object shows and one in a function the list
does not name; each spelling around the names (the opener through a namespace alias, library symbols the list
does not classify such as gzopen, shm_open, setmntent, catopen and curl_mime_filedata, a socket's bind and
connect, a name a loader looks up, a project definition of a library call) fails, and a harmless symbol
passes; a static object with a destructor made in a function, a thread_local one and an exit handler
outside the listed exit guard fail, one at namespace scope passes, and a symbol the list names twice fails;
the manifest's every object is read (a source outside src/, the zere program's object); a linked library or
target the lists do not hold fails."""

import pathlib
import re
import shutil
import subprocess
import sys
import textwrap
import unittest

from tree_check_case import TreeCheckCase

SCRIPT = pathlib.Path(__file__).resolve().parent / "check_raw_files.py"
TOOLS = SCRIPT.parent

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

    def assert_each_fails(self, cases):
        """Each row (text of src/text/font.cpp, line, call, enclosing function) fails with its fault line."""
        for text, line, call, function in cases:
            with self.subTest(text=text):
                self.write("src/text/font.cpp", text)
                self.assert_fails_with(f"src/text/font.cpp:{line}: raw call {call} in {function},")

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
            ("int Read(const char* p) {\n  return open(p, 0);\n}\n", "src/text/font.cpp:2: raw call open in Read"),
            ("#define TWICE(x) x x\nint Read(const char* p) {\n  return open(p, 0);\n}\n",
             "src/text/font.cpp:3: raw call open in Read"),
            ("void Save() {\n  FILE* f = std::fopen(\"a\", \"rb\");\n}\n",
             "src/text/font.cpp:2: raw call fopen in Save"),
            ("void Gone() { ::unlink(\"a\"); }\n", "src/text/font.cpp:1: raw call unlink in Gone"),
            ("void Old() { std::remove(\"a\"); }\n", "src/text/font.cpp:1: raw call remove in Old"),
            ("void Rd() { std::ifstream in(\"a\"); }\n", "src/text/font.cpp:1: raw call ifstream in Rd"),
            ("bool E() { return std::filesystem::exists(\"a\"); }\n",
             "src/text/font.cpp:1: raw call std::filesystem in E"),
            ("int F(Lib* l) { return FT_New_Face(l, \"a.ttf\", 0, nullptr); }\n",
             "src/text/font.cpp:1: raw call FT_New_Face in F"),
            ("int S(P& p) { return p.lib->sfload(p.synth, \"a.sf2\", 1); }\n",
             "src/text/font.cpp:1: raw call sfload in S"),
            ("namespace a {\nstruct T {\n  void M() { mkdir(\"d\", 0); }\n};\n}\n",
             "src/text/font.cpp:3: raw call mkdir in T::M"),
        ]
        for text, fault in cases:
            with self.subTest(fault=fault):
                self.write("src/text/font.cpp", text)
                self.assert_fails_with(fault, "not in tools/raw_file_calls.txt")

    def test_each_raw_family_fails_wherever_the_code_reaches_it(self):
        # (text of src/text/font.cpp, line, call, enclosing function)
        cases = [
            ("void A() { FILE* f = fopen64(\"a\", \"rb\"); }\n", 1, "fopen64", "A"),
            ("void A() {\n  struct stat64 st;\n  stat64(\"a\", &st);\n}\n", 3, "stat64", "A"),
            ("void A() { truncate64(\"a\", 0); }\n", 1, "truncate64", "A"),
            ("void A(char* b) { readlink(\"a\", b, 9); }\n", 1, "readlink", "A"),
            ("void A() { chmod(\"a\", 0); }\n", 1, "chmod", "A"),
            ("void A() { ::chdir(\"a\"); }\n", 1, "chdir", "A"),
            ("void A() { mkfifo(\"a\", 0600); }\n", 1, "mkfifo", "A"),
            ("void A() { utimensat(AT_FDCWD, \"a\", nullptr, 0); }\n", 1, "utimensat", "A"),
            ("void A(file_handle* h, int* m) { name_to_handle_at(AT_FDCWD, \"a\", h, m, 0); }\n", 1,
             "name_to_handle_at", "A"),
            ("void A(glob_t* g) { glob(\"*\", 0, nullptr, g); }\n", 1, "glob", "A"),
            ("void A() { nftw(\"a\", Visit, 4, 0); }\n", 1, "nftw", "A"),
            ("FILE* A() { return std::tmpfile(); }\n", 1, "tmpfile", "A"),
            ("long A() { return syscall(SYS_openat, AT_FDCWD, \"a\", 0); }\n", 1, "syscall", "A"),
            ("void A() {\n  auto* f = &::fopen;\n  f(\"a\", \"r\");\n}\n", 2, "fopen", "A"),
            ("using Opener = FILE* (*)(const char*, const char*);\nOpener A() { return fopen; }\n", 2, "fopen",
             "A"),
            ("void* A() { return dlopen(\"liba.so\", 0); }\n", 1, "dlopen", "A"),
            ("void A() { pclose(popen(\"ls\", \"r\")); }\n", 1, "popen", "A"),
            ("int A() { return std::system(\"ls\"); }\n", 1, "system", "A"),
            ("void A(char** v) { execv(\"/bin/ls\", v); }\n", 1, "execv", "A"),
            ("void A(pid_t* p, char** v) { posix_spawn(p, \"ls\", nullptr, nullptr, v, nullptr); }\n", 1,
             "posix_spawn", "A"),
            ("void A() {\n  std::filebuf b;\n  b.open(\"a\", std::ios::in);\n}\n", 2, "filebuf", "A"),
            ("void A() { std::basic_ifstream<char> in(\"a\"); }\n", 1, "basic_ifstream", "A"),
            ("void A(FT_Library l, FT_Open_Args* o, FT_Face* f) { FT_Open_Face(l, o, 0, f); }\n", 1,
             "FT_Open_Face", "A"),
            ("void A(fluid_synth_t* s) { fluid_synth_sfload(s, \"a.sf2\", 1); }\n", 1, "fluid_synth_sfload",
             "A"),
            ("void A(FcConfig* c) { FcConfigParseAndLoad(c, \"a.conf\", 1); }\n", 1, "FcConfigParseAndLoad",
             "A"),
            ("void A(SDL_Surface* s) { IMG_SavePNG(s, \"a.png\"); }\n", 1, "IMG_SavePNG", "A"),
            ("void A(SDL_Surface* s) { SDL_SaveBMP(s, \"a.bmp\"); }\n", 1, "SDL_SaveBMP", "A"),
            ("void A(png_imagep i) { png_image_write_to_file(i, \"a.png\", 0, nullptr, 0, nullptr); }\n", 1,
             "png_image_write_to_file", "A"),
            ("void A(CURL* c) { curl_easy_setopt(c, CURLOPT_COOKIEJAR, \"a\"); }\n", 1, "CURLOPT_COOKIEJAR",
             "A"),
            ("void A(CURL* c) { curl_easy_setopt(c, CURLOPT_NETRC, 1L); }\n", 1, "CURLOPT_NETRC", "A"),
            ("int A(CURL* c) { return curl_easy_perform(c); }\n", 1, "curl_easy_perform", "A"),
            ("int A(CURLM* m, int* n) { return curl_multi_perform(m, n); }\n", 1, "curl_multi_perform", "A"),
            ("void A() {\n  FILE* f = fo\\\npen(\"a\", \"r\");\n}\n", 2, "fopen", "A"),
            ("int A() { return platform::OpenRegular(\"a\", 0); }\n", 1, "OpenRegular", "A"),
            ("namespace pf = platform;\nint A() { return pf::OpenRegularAt(3, \"a\", 0); }\n", 2, "OpenRegularAt", "A"),
            ("#define OPEN(p) op##en(p, 0)\nint A() { return OPEN(\"a\"); }\n", 1, "open", "-"),
            ("long A() {\n  long r;\n  asm volatile(\"syscall\" : \"=a\"(r) : \"a\"(2));\n  return r;\n}\n", 3,
             "asm", "A"),
        ]
        self.assert_each_fails(cases)

    def test_each_spelling_that_names_a_raw_function_fails(self):
        # (text of src/text/font.cpp, line, call, enclosing function)
        cases = [
            ("int A(const char* p) {\n  return ::open(p, 0);\n}\n", 2, "open", "A"),
            ("void A(bool k) {\n  if (k) Keep();\n  else ::unlink(\"a\");\n}\n", 3, "unlink", "A"),
            ("bool A(const char* p) {\n  struct stat st;\n  auto look = [&] { return ::lstat(p, &st) == 0; };\n"
             "  return look();\n}\n", 3, "lstat", "A"),
            ("void* A() { return (void*)fopen; }\n", 1, "fopen", "A"),
            ("void A() {\n  Opener o{fopen};\n  o(\"a\", \"r\");\n}\n", 2, "fopen", "A"),
            ("int A() { return Call<&open>(\"a\"); }\n", 1, "open", "A"),
            ("void A() {\n  static const Opener kAll[] = {Mine, freopen};\n}\n", 2, "freopen", "A"),
            ("#define OPEN open\nint A() { return OPEN(\"a\", 0); }\n", 1, "open", "-"),
            ("int A() { return __open_2(\"a\", 0); }\n", 1, "__open_2", "A"),
            ("int A(struct stat* s) { return __xstat(1, \"a\", s); }\n", 1, "__xstat", "A"),
            ("int A() { return SDL_OpenURL(\"file:///a\"); }\n", 1, "SDL_OpenURL", "A"),
            ("int A(FT_Stream s) { return FT_Stream_Open(s, \"a.ttf\"); }\n", 1, "FT_Stream_Open",
             "A"),
            ("int A() { return SDL_GameControllerAddMappingsFromFile(\"a.txt\"); }\n", 1,
             "SDL_GameControllerAddMappingsFromFile", "A"),
            ("int A(void* s) { return clone(Work, s, CLONE_VM, nullptr); }\n", 1, "clone", "A"),
            ("int A() { return fork(); }\n", 1, "fork", "A"),
            ("int A(sigevent* e, timer_t* t) { return timer_create(CLOCK_MONOTONIC, e, t); }\n", 1, "timer_create",
             "A"),
        ]
        self.assert_each_fails(cases)

    def test_each_setting_a_library_reads_is_named_with_its_variable(self):
        # Variables and hints a library may read as a path or a library to load: each call is named with the
        # variable it sets, and a listed site allows only the variables listed there.
        self.write("tools/raw_file_calls.txt", ALLOW + "src/text/font.cpp  Quiet  setenv:ALSOFT_LOGLEVEL  # quiet\n")
        quiet = "void Quiet() { setenv(\"ALSOFT_LOGLEVEL\", \"0\", 0); }\n"
        cases = [
            (quiet + "void A(const char* p) { setenv(\"GCONV_PATH\", p, 1); }\n", 2, "setenv:GCONV_PATH", "A"),
            (quiet + "void A() { ::setenv(\"FONTCONFIG_FILE\", \"/tmp/f\", 1); }\n", 2, "setenv:FONTCONFIG_FILE",
             "A"),
            (quiet + "void A() { putenv(const_cast<char*>(\"ALSOFT_CONF=/tmp/c\")); }\n", 2, "putenv:ALSOFT_CONF",
             "A"),
            (quiet + "void A(const char* p) {\n  SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE, p);\n}\n", 3,
             "SDL_SetHint:SDL_HINT_GAMECONTROLLERCONFIG_FILE", "A"),
            (quiet + "void A(const char* p) { SDL_SetHintWithPriority(\"SDL_OPENGL_LIBRARY\", p, 0); }\n", 2,
             "SDL_SetHintWithPriority:SDL_OPENGL_LIBRARY", "A"),
            (quiet + "void A(const char* name) { SDL_setenv(name, \"x\", 1); }\n", 2, "SDL_setenv:name", "A"),
            ("void Quiet() { setenv(\"ALSOFT_CONF\", \"/tmp/c\", 1); }\n", 1, "setenv:ALSOFT_CONF", "Quiet"),
        ]
        self.assert_each_fails(cases)
        self.write("src/text/font.cpp", quiet)
        code, out = self.run_check()
        self.assertEqual(code, 0, f"the listed variable should pass:\n{out}")

    def test_help_and_bad_input_get_words_not_a_traceback(self):
        self.write("build/raw_file_manifest.txt", f"target zere\nobject {self.root}/build/bad.o\n")
        self.write("build/bad.o", "not an object\n")
        # (arguments, status, text on standard output, text on standard error)
        cases = [
            (["-h"], 0, "usage: check_raw_files.py", ""),
            (["--help"], 0, "--objects BUILD", ""),
            ([str(self.root / "missing")], 2, "", "no tools/raw_file_calls.txt there"),
            ([str(self.root), "--objects"], 2, "", "expected one argument"),
            ([str(self.root), "--objects", str(self.root / "build")], 2, "", "cannot check"),
        ]
        for arguments, status, out, err in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([sys.executable, str(SCRIPT), *arguments], capture_output=True, text=True)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(out, done.stdout)
                self.assertIn(err, done.stderr)
                self.assertNotIn("Traceback", done.stderr)

    def test_a_raw_call_in_an_included_fragment_fails(self):
        self.write("src/text/calls.inc", "ZERE_CALL(open(\"a\", 0))\n")
        self.assert_fails_with("src/text/calls.inc:1: raw call open in -,")

    def test_a_source_file_of_an_unknown_kind_fails(self):
        self.write("src/text/calls.ixx", "export int A() { return 0; }\n")
        self.assert_fails_with("src/text/calls.ixx: a file the tree checks do not read")

    def test_each_thread_start_fails(self):
        cases = [
            ("void A() { std::thread([] {}).detach(); }\n", 1, "std::thread", "A"),
            ("void A() {\n  std::jthread t(Work);\n}\n", 2, "std::jthread", "A"),
            ("struct W {\n  std::thread t{Work};\n};\n", 2, "std::thread", "-"),
            ("void A(std::thread& t) { t = std::thread{Work, 1}; }\n", 1, "std::thread", "A"),
            ("auto A() { return std::make_unique<std::thread>(Work); }\n", 1, "std::thread", "A"),
            ("void A(pthread_t* t) { pthread_create(t, nullptr, Work, nullptr); }\n", 1, "pthread_create", "A"),
            ("void A() { auto f = std::async(std::launch::async, Work); }\n", 1, "std::async", "A"),
            ("void A() {\n  std::vector<std::thread> all;\n  all.emplace_back(Work);\n}\n", 3, "std::thread",
             "A"),
            ("void A(std::vector<std::thread>& all) {\n  all.emplace_back(Work);\n}\n", 2, "std::thread", "A"),
            ("void A(std::vector<std::thread>& all, std::function<void()> f) {\n  all.emplace_back(std::move(f));\n}\n",
             2, "std::thread", "A"),
        ]
        self.assert_each_fails(cases)
        # A container of threads declared in a header and filled in a source file.
        self.write("src/text/font.cpp", "void Pool::Start() { workers_.emplace_back([this] { Work(); }); }\n")
        self.write("src/text/pool.h", "class Pool {\n  std::vector<std::thread> workers_;\n};\n")
        self.assert_fails_with("src/text/font.cpp:1: raw call std::thread in Pool::Start,")

    def test_names_like_raw_functions_that_reach_none_pass(self):
        self.write("src/text/font.cpp", """\
            Snapshot::Snapshot(const Snapshot& other)
                : variables(other.variables),
                  system(other.system) {
              variables.owner = &system;
            }
            void Save(const System& system) { Keep(&system); }
            int Size(const char* p) {
              struct stat st;
              Stream s;
              s.open(p);
              s->remove();
              return Stream::open(p) + decltype(&fopen)(nullptr) != nullptr;
            }
            bool Fits(std::set<int>& open, int link) { return Walk(&open, link); }
            class Worker {
              std::thread thread_;
              std::vector<std::thread> done_;
              void Join() {
                done_.push_back(std::move(thread_));
                done_.emplace_back(std::move(thread_));
                done_.emplace_back(platform::StartThread([] {}));
                if (auto started = platform::StartThread([] {})) done_.emplace_back(std::move(*started));
                std::thread started(StartThread([] {}));
                thread_ = std::thread();
                for (std::thread& t : done_) t.join();
              }
              unsigned Cores() { return std::thread::hardware_concurrency(); }
              std::thread::id Id() const;
            };
            std::thread TakeThread(Worker& w);
            enum class Change { unlink, rename };
            bool Bound(Library* s, Window& w) { return Bind("sfload", &s->sfload) && !open && w.open; }
            """)
        self.write("src/text/window.h", "struct Window {\n  uint8_t open = 0;\n  int (*sfload)(int);\n};\n")
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_names_the_code_itself_gives_a_call_are_no_raw_calls(self):
        # A class's own remove called in its members (defined in the class or beside it), a lambda or
        # parameter named like a raw function called in its function, a local `bool filesystem`; the same
        # calls elsewhere still fail.
        self.write("src/text/store.h", """\
            class Store {
             public:
              bool remove(int key);
              void Clear() { remove(1); }
            };
            """)
        self.write("src/text/font.cpp", """\
            bool Store::remove(int key) { return Drop(key); }
            void Store::Trim() { remove(2); }
            int Join(int a, int b) {
              auto link = [&](int x, int y) { return x + y; };
              bool filesystem = a > b;
              return filesystem ? link(a, b) : 0;
            }
            void Each(const std::function<void(int)>& remove) { remove(3); }
            void Free() { remove("a"); }
            int Other(const char* a, const char* b) { return link(a, b); }
            """)
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        faults = [line for line in out.splitlines() if line.startswith("src/")]
        self.assertEqual(faults, ["src/text/font.cpp:9: raw call remove in Free, not in tools/raw_file_calls.txt",
                                  "src/text/font.cpp:10: raw call link in Other, not in tools/raw_file_calls.txt"],
                         out)

    def test_an_allowed_call_in_another_function_of_a_listed_file_fails(self):
        self.write("src/files/check.cpp", CHECK + "int Other(const char* p) { return open(p, 0); }\n")
        self.assert_fails_with("src/files/check.cpp:22: raw call open in Other")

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


# The project's raw opener as its header has it: inline, around OpenRegularAt.
OPEN_REGULAR_H = """\
#pragma once
#include <fcntl.h>
#include <string>
namespace platform {
int OpenRegularAt(int at, const char* path, int flags, mode_t mode = 0);
inline int OpenRegular(const std::string& path, int flags, mode_t mode = 0) {
  return OpenRegularAt(AT_FDCWD, path.c_str(), flags, mode);
}
}  // namespace platform
"""
HAS_TOOLS = all(map(shutil.which, ("c++", "nm", "readelf", "addr2line", "c++filt")))


@unittest.skipUnless(HAS_TOOLS, "needs a C++ compiler and binutils")
class ObjectCase(TreeCheckCase):
    """The object pass on objects compiled here (-g -O2, as RelWithDebInfo) with the project's own symbol and
    library lists, and a manifest written as tools/raw_file_manifest.cmake writes it."""

    SCRIPT = SCRIPT
    ALLOW = ALLOW + "src/platform/open_regular.h  OpenRegular  OpenRegularAt  # the opener itself\n"

    def setUp(self):
        super().setUp()
        self.write("tools/raw_file_calls.txt", self.ALLOW)
        for name in ("library_symbols.txt", "linked_libraries.txt"):
            shutil.copy(TOOLS / name, self.root / "tools" / name)
        self.write("src/files/check.cpp", CHECK)
        self.write("src/authoring/writer.cpp", "void W() { std::ofstream out(\"x\"); }\n")
        self.write("src/platform/open_regular.h", OPEN_REGULAR_H)

    def build(self, targets, flags=()):
        """Compiles each target's sources ({target: (folder, [source relative to it])}) into build/ where CMake
        puts their objects (with the compiler's `flags` too), and writes the manifest that names them."""
        lines = []
        for target, (folder, sources) in targets.items():
            lines += [f"target {target}", f"dir {self.root / folder}", "link dl"]
            for source in sources:
                binary = self.root / "build" / folder if folder.startswith("src/") else self.root / "build"
                obj = binary / f"CMakeFiles/{target}.dir" / source.replace("../", "__/")
                obj = obj.with_name(obj.name + ".o")
                obj.parent.mkdir(parents=True, exist_ok=True)
                subprocess.run(["c++", "-std=c++20", "-c", "-g", "-O2", *flags, "-I", str(self.root / "src"), "-o",
                                str(obj), str(self.root / folder / source)], check=True)
                lines += [f"source {source}", f"object {obj}"]
        self.write("build/raw_file_manifest.txt", "\n".join(lines) + "\n")

    def check_objects(self):
        return self.run_check("--objects", str(self.root / "build"))

    def assert_each_object(self, source, head, cases):
        """Each row (text of `source` after `head`, fault or None) built alone into its folder's library: the
        object check fails with the fault, or passes."""
        for text, fault in cases:
            with self.subTest(text=text):
                self.write(source, head + text)
                self.build({"zere_" + source.split("/")[1]: (".", [source])})
                code, out = self.check_objects()
                self.assertEqual(code, 1 if fault else 0,
                                 f"the object check should {'fail' if fault else 'pass'}:\n{out}")
                if fault:
                    self.assertIn(fault, out)

    def test_the_object_pass_checks_each_function_s_raw_calls(self):
        # Calls pasted from a macro's arguments: no line spells them, the object (built with -g) calls them.
        self.write("tools/raw_file_calls.txt",
                   self.ALLOW + "src/text/font.cpp  Allowed  lstat  # the one allowed\n")
        allowed = ("#include <fcntl.h>\n#include <sys/stat.h>\n"
                   "int Allowed(const char* p) {\n  struct stat st;\n  return lstat(p, &st) == 0;\n}\n"
                   "#define CALL(a, b) a##b\n")
        cases = [
            ("int A() { return CALL(op, en)(\"a\", 0) > 0; }\n", "the object's raw call open in A,"),
            ("int Other(const char* p) {\n  struct stat st;\n  return CALL(ls, tat)(p, &st) == 0;\n}\n",
             "the object's raw call lstat in Other,"),
            ("struct stat gSt;\nint gSize = CALL(ls, tat)(\"a\", &gSt);\n", "the object's raw call lstat in -,"),
            ("int B() { return Allowed(\"a\"); }\n", None),
        ]
        for text, fault in cases:
            with self.subTest(text=text):
                self.write("src/text/font.cpp", allowed + text)
                self.build({"zere_text": (".", ["src/text/font.cpp"])})
                code, out = self.check_objects()
                self.assertEqual(code, 1 if fault else 0, out)
                if fault:  # the line is the compiler's: its line table gives a pasted call the function's
                    self.assertRegex(out, r"src/text/font\.cpp:\d+: " + re.escape(fault))

    def test_each_spelling_around_the_names_fails_in_the_object(self):
        # (text of src/net/probe.cpp, fault): a library symbol no line classifies fails with the line to add;
        # a file call of the list (a socket's bind or connect, the project's opener however it is spelt) fails
        # where no site allows it.
        unclassified = "in A (object of src/net/probe.cpp), a library symbol tools/library_symbols.txt does not " \
            "classify: add to tools/library_symbols.txt the line `harmless  {0}` if it takes no file name and " \
            "starts nothing, else `file  {0}` (or process, thread)"
        cases = [
            ('#include "platform/open_regular.h"\nnamespace pf = platform;\n'
             'int A() { return pf::OpenRegular("a", O_RDONLY); }\n',
             "src/net/probe.cpp:3: the object's raw call OpenRegular"),
            ('extern "C" void* gzopen(const char*, const char*);\nvoid* A() { return gzopen("a", "rb"); }\n',
             "src/net/probe.cpp:2: gzopen " + unclassified.format("gzopen")),
            ('extern "C" int curl_mime_filedata(void*, const char*);\n'
             'int A(void* part) { return curl_mime_filedata(part, "a"); }\n',
             "src/net/probe.cpp:2: curl_mime_filedata " + unclassified.format("curl_mime_filedata")),
            ('#include <fcntl.h>\n#include <sys/mman.h>\nint A() { return shm_open("/a", O_RDONLY, 0); }\n',
             "src/net/probe.cpp:3: shm_open " + unclassified.format("shm_open")),
            ('#include <mntent.h>\nvoid* A() { return setmntent("a", "r"); }\n',
             "src/net/probe.cpp:2: setmntent " + unclassified.format("setmntent")),
            ('#include <nl_types.h>\nvoid* A() { return catopen("a", 0); }\n',
             "src/net/probe.cpp:2: catopen " + unclassified.format("catopen")),
            ('#include <sys/socket.h>\n#include <sys/un.h>\n'
             'int A(int s, const sockaddr_un& a) { return bind(s, (const sockaddr*)&a, sizeof a); }\n',
             "src/net/probe.cpp:3: the object's raw call bind in A,"),
            ('#include <sys/socket.h>\n#include <sys/un.h>\n'
             'int A(int s, const sockaddr_un& a) { return connect(s, (const sockaddr*)&a, sizeof a); }\n',
             "src/net/probe.cpp:3: the object's raw call connect in A,"),
            ('#include <dlfcn.h>\nvoid* A(void* lib) { return dlsym(lib, "gzopen"); }\n',
             "src/net/probe.cpp: gzopen, a name its object may look up with dlsym, which "
             "tools/library_symbols.txt does not classify: add to tools/library_symbols.txt the line "
             "`harmless  gzopen`"),
            ('extern "C" int open(const char*, int, ...) { return -1; }\n',
             "src/net/probe.cpp: defines open, a file call of tools/library_symbols.txt"),
            ('#include <cstring>\nunsigned long A(const char* p) { return std::strlen(p); }\n', None),
        ]
        self.assert_each_object("src/net/probe.cpp", "", cases)

    def test_each_reach_past_the_lists_fails_in_the_object(self):
        # (sources {file: text}, compiler flags, sites listed, fault). The calls are pasted from a macro's
        # arguments where no text spelling shows them, so only the objects find them.
        paste = '#define CALL(a, b) a##b\n'
        loader = "src/net/probe.cpp  Load  dlsym  # the probe's loader\n"
        wrapper = ('#include <dlfcn.h>\n#include <string>\n#include <vector>\nnamespace platform::midi {\n'
                   'void* LoadSynthLibrary(const std::vector<std::string>& names) {\n'
                   '  return names.empty() ? nullptr : dlopen(names[0].c_str(), RTLD_NOW);\n}\n}\n')
        cases = [
            # A transfer connects a socket.
            ({"src/net/probe.cpp": paste + 'extern "C" int curl_easy_perform(void*);\n'
              'int A(void* c) { return CALL(curl_easy_, perform)(c); }\n'}, (), "",
             "src/net/probe.cpp:3: the object's raw call curl_easy_perform in A,"),
            # A variable or hint a library reads as a path or a library to load.
            ({"src/net/probe.cpp": paste + '#include <stdlib.h>\n'
              'void A(const char* p) { CALL(set, env)("GCONV_PATH", p, 1); }\n'}, (), "",
             "src/net/probe.cpp:3: the object's raw call setenv in A,"),
            ({"src/net/probe.cpp": paste + 'extern "C" int SDL_SetHint(const char*, const char*);\n'
              'void A(const char* p) { CALL(SDL_Set, Hint)("SDL_GAMECONTROLLERCONFIG_FILE", p); }\n'}, (), "",
             "src/net/probe.cpp:3: the object's raw call SDL_SetHint in A,"),
            # A name a loader looks up, held by an array in .rodata rather than a string section.
            ({"src/net/probe.cpp": '#include <dlfcn.h>\nconst char kName[] = "execl";\n'
              'void* Load(void* lib) { return dlsym(lib, kName); }\n'}, (), loader,
             "src/net/probe.cpp: execl, a name its object may look up with dlsym"),
            # The same in an object built with AddressSanitizer (the name of its own variable is no such name).
            ({"src/net/probe.cpp": '#include <dlfcn.h>\nvoid* gHandle = nullptr;\n'
              'void* Load(void* lib) { return gHandle = dlsym(lib, "gzopen"); }\n'}, ("-fsanitize=address",),
             loader, "src/net/probe.cpp: gzopen, a name its object may look up with dlsym"),
            # A listed loader's wrapper handed another path by a new caller.
            ({"src/platform/midi/synth_library.cpp": wrapper,
              "src/sound/probe.cpp": '#include <string>\n#include <vector>\nnamespace platform::midi {\n'
              'void* LoadSynthLibrary(const std::vector<std::string>& names);\n}\n'
              'void* A() { return platform::midi::LoadSynthLibrary({"/tmp/game/synth.so"}); }\n'}, (),
             "src/platform/midi/synth_library.cpp  LoadSynthLibrary  dlopen  # the names its callers give\n",
             "src/sound/probe.cpp:6: the object's raw call LoadSynthLibrary"),
        ]
        for sources, flags, listed, fault in cases:
            with self.subTest(fault=fault):
                for folder in ("src/net", "src/sound", "src/platform/midi", "build"):
                    shutil.rmtree(self.root / folder, ignore_errors=True)
                self.write("tools/raw_file_calls.txt", self.ALLOW + listed)
                targets = {}
                for source, text in sources.items():
                    self.write(source, text)
                    targets.setdefault("zere_" + source.split("/")[1], (".", []))[1].append(source)
                self.build(targets, flags)
                code, out = self.check_objects()
                self.assertEqual(code, 1, f"the object check should fail:\n{out}")
                self.assertEqual([line for line in out.splitlines() if line.startswith(("src/", "tools/"))],
                                 [line for line in out.splitlines() if line.startswith(fault)], out)
                self.assertIn(fault, out)

    def test_every_object_of_the_manifest_is_read(self):
        # A source outside src/ added to a library, and the zere program's own object (under src/app/).
        self.write("cmake/net_extra.cpp", "#include <fcntl.h>\nint A() { return open(\"a\", O_RDONLY); }\n")
        self.write("src/app/main.cpp", "#include <fcntl.h>\n#define CALL(a, b) a##b\n"
                   "int main() { return CALL(op, en)(\"a\", O_RDONLY); }\n")
        self.build({"zere": ("src/app", ["main.cpp"]), "zere_net": (".", ["cmake/net_extra.cpp"])})
        self.assert_fails_with("zere_net: its source cmake/net_extra.cpp lies outside src/",
                               "cmake/net_extra.cpp: its object calls open where no line under src/ is found",
                               "src/app/main.cpp:3: the object's raw call open in main,",
                               options=("--objects", str(self.root / "build")))

    def test_what_a_target_links_is_listed(self):
        self.write("src/net/probe.cpp", "int A() { return 1; }\n")
        self.build({"zere_net": (".", ["src/net/probe.cpp"])})
        manifest = self.root / "build/raw_file_manifest.txt"
        manifest.write_text(manifest.read_text() + "link /usr/lib/x86_64-linux-gnu/libarchive.so\nlink -lmagic\n"
                            "link -fsanitize=address,undefined\ntarget-link zere_extra\n")
        code, out = self.check_objects()
        self.assertEqual(code, 1, out)
        for fault in ("zere_net: links /usr/lib/x86_64-linux-gnu/libarchive.so, not in tools/linked_libraries.txt",
                      "zere_net: links -lmagic, not in tools/linked_libraries.txt",
                      "zere_net: links zere_extra, a target the raw call check does not read"):
            self.assertIn(fault, out)
        self.assertNotIn("-fsanitize", out, "a link option the list knows is no library")

    def test_a_site_only_the_objects_show_is_gone_only_when_they_are_read(self):
        self.write("tools/raw_file_calls.txt", self.ALLOW + "src/net/probe.cpp  A  bind  # a socket\n")
        self.write("src/net/probe.cpp", "int A() { return 1; }\n")
        self.build({"zere_net": (".", ["src/net/probe.cpp"])})
        code, out = self.run_check()
        self.assertEqual(code, 0, f"the text pass cannot know a bind is gone:\n{out}")
        self.assert_fails_with("tools/raw_file_calls.txt:6: no raw call bind in src/net/probe.cpp A any more",
                               options=("--objects", str(self.root / "build")))
        self.write("src/net/probe.cpp", "#include <sys/socket.h>\n"
                   "int A(int s, const sockaddr* a) { return bind(s, a, sizeof *a); }\n")
        self.build({"zere_net": (".", ["src/net/probe.cpp"])})
        code, out = self.check_objects()
        self.assertEqual(code, 0, f"the listed bind should pass:\n{out}")

    def test_a_malformed_symbol_line_fails(self):
        self.write("src/net/probe.cpp", "int A() { return 1; }\n")
        self.build({"zere_net": (".", ["src/net/probe.cpp"])})
        symbols = self.root / "tools/library_symbols.txt"
        lines = symbols.read_text().count("\n")
        symbols.write_text(symbols.read_text() + "maybe  strlen\nfile  *gz*\n")
        self.assert_fails_with(f"tools/library_symbols.txt:{lines + 1}: expected 'CLASS[:CALL]  NAME'",
                               f"tools/library_symbols.txt:{lines + 2}: a file pattern names the call its "
                               "sites use",
                               options=("--objects", str(self.root / "build")))

    def test_what_runs_at_exit_is_made_only_in_static_initialisers_and_the_exit_guard(self):
        # (text of src/text/names.cpp, fault): an object with a destructor defined at namespace scope is made
        # by its static initialiser, before main starts; a function's static one, made at its first call, and
        # a thread_local one are not, nor is an exit handler added outside the listed exit guard.
        head = "#include <stdlib.h>\n#include <string>\n"
        static_fault = "a static object with a destructor made after main starts (__cxa_atexit) in {}, not in " \
            "tools/raw_file_calls.txt (object of src/text/names.cpp): hold it in platform::NeverDestroyed"
        cases = [
            ("std::string gName;\nconst std::string& Name() { return gName; }\n", None),
            ("const std::string& Name() {\n"
             '  static const std::string name = "a name longer than the short string";\n  return name;\n}\n',
             "src/text/names.cpp:4: " + static_fault.format("Name")),
            ("namespace text {\nstruct Names {\n  static const std::string& First() {\n"
             '    static std::string first(40, \'x\');\n    return first;\n  }\n};\n'
             "const std::string& Get() { return Names::First(); }\n}  // namespace text\n",
             "src/text/names.cpp:6: " + static_fault.format("Names::First")),
            ("thread_local std::string tName;\nstd::string& Name() { return tName; }\n",
             "src/text/names.cpp:3: a thread_local object with a destructor (__cxa_thread_atexit) in -"),
            ("void Done() {}\nvoid Start() { atexit(&Done); }\n",
             "src/text/names.cpp:4: an exit handler (atexit) in Start, not in tools/raw_file_calls.txt"),
        ]
        self.assert_each_object("src/text/names.cpp", head, cases)

    def test_a_static_initialiser_that_allocates_fails_with_its_calls(self):
        # (text of src/text/names.cpp, fault): what runs before main allocates nothing, through any call the
        # object's own functions make; a function only registered there to run later is not called there.
        head = "#include <string>\n#include <vector>\n"
        fault = "src/text/names.cpp: a static initialiser allocates before main starts ({}): build the object " \
            "empty (platform::kEmptyAtStart) and make it in main"
        cases = [
            ('std::string gName = "a name longer than the short string";\n',
             fault.format("operator new(unsigned long)")),
            ("struct Names {\n  Names();\n  std::vector<int> ids;\n};\n"
             "__attribute__((noipa)) Names::Names() : ids(40) {}\nNames gNames;\n",
             fault.format("Names::Names() -> operator new(unsigned long)")),
            ("std::string gName;\nvoid Make() { gName.assign(40, 'x'); }\n"
             "struct Maker {\n  explicit Maker(void (*make)());\n  void (*make_)();\n};\n"
             "__attribute__((noipa)) Maker::Maker(void (*make)()) : make_(make) {}\nconst Maker kMaker(&Make);\n",
             None),
        ]
        self.assert_each_object("src/text/names.cpp", head, cases)

    def test_a_symbol_named_twice_in_the_list_fails(self):
        self.write("src/net/probe.cpp", "int A() { return 1; }\n")
        self.build({"zere_net": (".", ["src/net/probe.cpp"])})
        symbols = self.root / "tools/library_symbols.txt"
        first = symbols.read_text().splitlines().index("harmless  strlen") + 1
        lines = symbols.read_text().count("\n")
        symbols.write_text(symbols.read_text() + "harmless  strlen  # again\n")
        self.assert_fails_with(f"tools/library_symbols.txt:{lines + 1}: strlen again (line {first}): the list "
                               "names each symbol once", options=("--objects", str(self.root / "build")))

    def test_a_build_without_a_manifest_fails(self):
        (self.root / "build").mkdir()
        self.assert_fails_with("raw_file_manifest.txt: no manifest",
                               options=("--objects", str(self.root / "build")))


PROBE_PROJECT = """\
cmake_minimum_required(VERSION 3.25)
project(probe CXX)
set(ZERE_SUBSYSTEMS platform runtime authoring)
set(ZERE_DEPS_runtime platform)
set(ZERE_DEPS_authoring platform)
set(ZERE_DEPS_app runtime)
foreach(name IN LISTS ZERE_SUBSYSTEMS)
  add_library(zere_${{name}} STATIC src/${{name}}/${{name}}.cpp)
  list(TRANSFORM ZERE_DEPS_${{name}} PREPEND zere_ OUTPUT_VARIABLE deps)
  target_link_libraries(zere_${{name}} PUBLIC ${{deps}})
endforeach()
target_link_libraries(zere_platform PUBLIC ${{CMAKE_DL_LIBS}})
add_subdirectory(src/app)
include({manifest})
{extra}
"""
HAS_CMAKE = HAS_TOOLS and all(map(shutil.which, ("cmake", "ninja")))


@unittest.skipUnless(HAS_CMAKE, "needs CMake, Ninja, a C++ compiler and binutils")
class ManifestCase(TreeCheckCase):
    """The object pass on a small project built with CMake, its manifest written by tools/raw_file_manifest.cmake
    from the targets: what each target links, however the CMake files say it."""

    SCRIPT = SCRIPT

    def setUp(self):
        super().setUp()
        self.write("tools/raw_file_calls.txt", "# none\n")
        for name in ("library_symbols.txt", "linked_libraries.txt"):
            shutil.copy(TOOLS / name, self.root / "tools" / name)
        for layer in ("platform", "runtime", "authoring"):
            self.write(f"src/{layer}/{layer}.cpp", f"int {layer.capitalize()}() {{ return 1; }}\n")
        self.write("src/app/main.cpp", "int Runtime();\nint main() { return Runtime(); }\n")

    def check_project(self, extra="", app_extra=""):
        """Configures and builds the project with `extra` lines at the end of its top CMakeLists.txt and
        `app_extra` in src/app's (the build folder is configured again, its compiler found once), and runs the
        object pass on it."""
        self.write("CMakeLists.txt", PROBE_PROJECT.format(manifest=TOOLS / "raw_file_manifest.cmake", extra=extra))
        self.write("src/app/CMakeLists.txt", "add_executable(zere main.cpp)\n"
                   "target_link_libraries(zere PRIVATE zere_runtime)\n" + app_extra)
        build = self.root / "build"
        for command in (["cmake", "-S", str(self.root), "-B", str(build), "-G", "Ninja",
                         "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                        ["cmake", "--build", str(build), "--target", "zere_platform", "zere_runtime",
                         "zere_authoring", "src/app/CMakeFiles/zere.dir/main.cpp.o"]):
            subprocess.run(command, check=True, capture_output=True)
        return self.run_check("--objects", str(build))

    def test_what_the_cmake_files_link_is_read(self):
        # (top CMakeLists.txt lines, src/app lines, fault): the authoring library linked into the runtime, and
        # libraries brought in by link options, link flags and linker words among the linked libraries.
        cases = [
            ("target_link_libraries(zere_runtime PRIVATE zere_authoring)\n", "",
             "zere_runtime: links zere_authoring, which cmake/layers.txt does not let it build on"),
            ("target_link_options(zere PRIVATE -Wl,--whole-archive,libextra.a,--no-whole-archive)\n", "",
             "zere: links -Wl,libextra.a, not in tools/linked_libraries.txt"),
            ("target_link_options(zere PRIVATE -Wl,--wrap=open)\n", "",
             "zere: links with the option -Wl,--wrap=open, not in tools/linked_libraries.txt"),
            ("", "set_target_properties(zere PROPERTIES LINK_FLAGS \"-Wl,-lutil\")\n",
             "zere: links -Wl,-lutil, not in tools/linked_libraries.txt"),
            ("target_link_libraries(zere_runtime PRIVATE -Wl,-lutil)\n", "",
             "zere_runtime: links -Wl,-lutil, not in tools/linked_libraries.txt"),
            ("target_link_options(zere_platform INTERFACE \"LINKER:-lutil\")\n", "",
             "zere_platform: links -Wl,-lutil, not in tools/linked_libraries.txt"),
        ]
        for extra, app_extra, fault in cases:
            with self.subTest(fault=fault):
                code, out = self.check_project(extra, app_extra)
                self.assertEqual(code, 1, f"the object check should fail:\n{out}")
                self.assertIn(fault, out)

    def test_a_library_linked_from_another_folder_passes(self):
        code, out = self.check_project(app_extra="target_link_libraries(zere_platform PRIVATE dl)\n")
        self.assertEqual(code, 0, f"a listed library linked from src/app should pass:\n{out}")

if __name__ == "__main__":
    unittest.main()
