#!/usr/bin/env python3
"""Tests of check_raw_files.py on small temporary trees: a tree whose raw calls are all listed passes; a
planted raw call (a plain call, one through std:: or ::, a file stream, std::filesystem, a library's
open-by-path call, a raw call in a listed file's other function) fails with a line that names the file, the
line, the call and its function; so does each member of the raw families (the *at and *64 variants, exec and
spawn, library loading, a function's address, the stream templates, the libraries' other open-by-path calls
and file options, OpenRegular, thread starts), a call on a spliced line and one in a .inc fragment, and each
spelling that names a raw function (after a keyword and "::", as a value in a cast, braces, a table or a
template argument, a #define alias, an internal entry, a process or timer start); calls in comments and
texts, member calls, std::remove of a range, a member or parameter named like a raw function, and a thread
object only declared, moved or joined pass; the object pass fails a raw call that only the built object shows
and one in a function the list does not name, even where the file has the same call allowed elsewhere; a
listed site that is gone, an entry without a reason, a folder entry and a source file of an unknown kind are
handled as the list says."""

import pathlib
import re
import shutil
import subprocess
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
            ("void A() {\n  FILE* f = fo\\\npen(\"a\", \"r\");\n}\n", 2, "fopen", "A"),
            ("int A() { return platform::OpenRegular(\"a\", 0); }\n", 1, "OpenRegular", "A"),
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

    def test_a_raw_call_in_an_included_fragment_fails(self):
        self.write("src/text/calls.inc", "ZERE_CALL(open(\"a\", 0))\n")
        self.assert_fails_with("src/text/calls.inc:1: raw call open in -,")

    @unittest.skipUnless(all(map(shutil.which, ("c++", "nm", "readelf", "addr2line"))),
                         "needs a C++ compiler and binutils")
    def test_the_object_pass_checks_each_function_s_raw_calls(self):
        # Calls pasted from a macro's arguments: no line spells them, the object (built with -g) calls them.
        self.write("tools/raw_file_calls.txt", ALLOW + "src/text/font.cpp  Allowed  lstat  # the one allowed\n")
        allowed = ("#include <fcntl.h>\n#include <sys/stat.h>\n"
                   "int Allowed(const char* p) {\n  struct stat st;\n  return lstat(p, &st) == 0;\n}\n"
                   "#define CALL(a, b) a##b\n")
        obj = self.root / "build/CMakeFiles/zere_text.dir/src/text/font.cpp.o"
        obj.parent.mkdir(parents=True)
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
                subprocess.run(["c++", "-c", "-g", "-O2", "-o", str(obj), str(self.root / "src/text/font.cpp")],
                               check=True)
                code, out = self.run_check("--objects", str(self.root / "build"))
                self.assertEqual(code, 1 if fault else 0, out)
                if fault:  # the line is the compiler's: its line table gives a pasted call the function's
                    self.assertRegex(out, r"src/text/font\.cpp:\d+: " + re.escape(fault))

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


if __name__ == "__main__":
    unittest.main()
