#!/usr/bin/env python3
"""Checks that the runtime's sources under src/ reach the file system, other programs and new threads only at
allowed sites: every raw call must be listed in tools/raw_file_calls.txt by file, enclosing function and call,
each with its reason. Every other open goes through the contained open (OpenContained), so a FIFO or a link out
of the game folder cannot come back through a new call; every thread starts in platform::StartThread. A listed
site that no longer exists fails too, so the list stays exact.

The check reads what the code names, not a list of spellings. Every source file under src/ is read (any
suffix the compiler reads, .inc fragments too; a file of an unknown kind is a fault), with spliced lines
joined and comments, texts and #include lines blanked. Then each name of a raw family counts where it reaches
the function:
- C library and POSIX calls that take a path, run a program or load a library: each base name with its *at,
  f*at, *2 and *64 variants (open, openat, fopen64, fstatat, renameat2, name_to_handle_at, ...), the C
  library's internal and checked entries (__open_2, __xstat, __lxstat64, __realpath_chk), the exec and spawn
  families, system, popen, dlopen, dlsym and syscall. They count wherever they are named: called (plainly, as
  ::f after any word such as `return ::open(...)`, or std::f), or as a value without a call (`&f`, `return
  fopen;`, `(Fn)fopen`, `Opener o{fopen};`, `{Mine, fopen}`, `Call<&open>`, `#define OPEN open`). A member
  (`s.open`), another namespace's or class's function (`Stream::open`), `struct stat` and `stat st;`, a
  declaration of a function or a variable with that name (`int open(...)`, `bool open{}`, `int (*sfload)(...)`),
  the target of an assignment, a member initializer (`system(other.system)`), std::remove of a range, a name
  inside decltype or sizeof, and a variable, parameter or member that the file or any header declares with
  that name (`&system` of a `const System& system`) are not calls; nor is a plain call of a function that an
  enclosing class or namespace defines under src/ (a class's own `remove` called in its members) or of a
  variable or parameter the function declares before it (`auto link = [&] {...}; link(a, b);`).
- Calls that start a process or a thread outside the thread start: clone, fork, vfork and timer_create (a
  SIGEV_THREAD timer starts a thread).
- The media, font and network libraries' open-by-path calls and options (FreeType with its streams,
  fontconfig, SDL and its image, mixer and font libraries with their URL and mapping-file calls, libpng,
  libjpeg, Vorbis and Opus files, FluidSynth, libcurl's options that name files and its transfer calls, which
  connect a socket): called or named as a value, also called through a bound pointer (`lib->sfload(...)`).
- Calls that set what a library may read as a path or a library's name: setenv, putenv, SDL_setenv and
  SDL_SetHint, each named with the variable or hint it sets (`setenv:GCONV_PATH`,
  `SDL_SetHint:SDL_HINT_GAMECONTROLLERCONFIG_FILE`), so a site allows only the variables listed there.
- The standard library's file types (the file streams and buffers, their basic_ templates) and
  std::filesystem, wherever named (std::filesystem with its scope or before "::", not a `bool filesystem`).
- platform::OpenRegular and OpenRegularAt, under any scope (a namespace alias too): they refuse a FIFO but
  check no folder, so each caller is listed.
- Thread starts: pthread_create, thrd_create, SDL_CreateThread and std::async called; a std::thread or
  std::jthread constructed from a function: a temporary (`std::thread(f)`, `std::thread{f}`), an object
  declared with arguments in a function body (`std::thread t(f);`) or as a member (`std::thread t{f};`),
  make_unique/make_shared of one, or an emplace into a variable declared anywhere under src/ with a thread
  type argument (`threads.emplace_back(f)`). A thread object declared empty, moved, joined or referred to
  (`std::thread worker_;`, `std::vector<std::thread> done_;`, `std::thread&`, `std::thread::id`) starts none,
  nor does one made from a thread moved in or returned by StartThread (`done_.emplace_back(std::move(t))`
  with t declared a thread, `std::thread t(platform::StartThread(f))`).
  These are reported as the call std::thread (std::jthread).
- A name pasted together in a macro (`op ## en`) that spells one of the above, and inline assembly ("asm").

With --objects BUILD, a second pass reads the objects the build made for every subsystem library (the
authoring library too: it sits beside the runtime but links the encoders) and for the zere program, as
BUILD/raw_file_manifest.txt names them (tools/raw_file_manifest.cmake writes it from the targets themselves,
so a source added in any CMake file is read). It admits only what it knows:
- Each target's sources lie under src/ (cmake/empty.cpp, the stand-in of a library without sources, excepted).
  It links only the libraries and options tools/linked_libraries.txt names, read from its link libraries, link
  options and link flags as the linker gets them (-lutil, -Wl,-lutil, LINKER:, -Xlinker, an archive or object
  handed to the linker; any other option may bring some in, so it fails unless listed), and only the built
  targets cmake/layers.txt lets it build on (the manifest's "may-link" lines: the runtime never links the
  authoring library).
- Every symbol an object leaves undefined that no object of the manifest defines must be classified in
  tools/library_symbols.txt (a C++ symbol by its name as c++filt prints it): harmless, allowed anywhere; or
  file, process, thread or exit, allowed only where tools/raw_file_calls.txt lists the call. An unclassified
  symbol fails with its place and the line to add. An exit symbol registers what runs at exit or at a
  thread's end (__cxa_atexit: a static object's destructor; __cxa_thread_atexit: a thread_local object's;
  atexit, on_exit). __cxa_atexit is allowed in a static initialiser too (placed outside any function, at an
  object's definition at namespace scope: made before main starts), so a function's static object with a
  destructor, made after main starts, a thread_local object with a destructor and an exit handler added
  outside the exit guard fail with their file and function. A name given twice in the list fails. The project's own raw openers (platform::OpenRegular and
  OpenRegularAt) and the wrappers that hand a raw call the names their callers give (LoadSynthLibrary), the
  list's "own-" lines, count wherever they are referenced or inlined, defined in the project or not.
- Each reference to a file, process or thread symbol is placed on its source line through the object's
  relocations and line information (raw_file_objects.py), given the function the text pass names there, and
  must be allowed at that file and function for a call of its family (open for __open_2 or open64,
  SDL_RWFromFile for SDL_LoadBMP). So a call that no text spelling shows (a name pasted from a macro's
  arguments, a namespace alias) fails, and so does a second call in another function of a listed file. A
  listed site only the objects show (a socket's bind) counts as gone only when the objects are read.
- No static initialiser allocates (static_init_objects.py): each one an object runs before main is followed
  through its calls into the functions the objects define, and one that reaches operator new, malloc's family
  or a std::string member that makes its buffer fails with the chain of calls, since memory refused before
  main's handler is in place would abort the program.
A function reached through a loaded pointer (dlsym, SDL_GL_GetProcAddress, alcGetProcAddress) leaves no symbol:
each loading site is listed with the names it loads, each C name in the read-only data of an object that calls
a loader is classified like a symbol (in every build, the sanitizers' too), and the text pass checks the calls
through the pointers (`lib->sfload(...)`).
The check guards against honest mistakes. Spellings hidden on purpose are left to review: an #include built by
a macro, inline assembly in forms the text pass does not know, and an option number, variable, hint or loaded
name assembled at run time (a function's local array the compiler builds on the stack included).

ROOT defaults to the repository holding this script. Exits 0 when every raw call is listed, 1 with one line per
fault otherwise, 2 when the tree or the build cannot be read.
"""

import argparse
import bisect
import collections
import pathlib
import re
import shlex
import subprocess
import sys

import raw_file_objects
import static_init_objects
import tree_check

ALLOW_LIST = pathlib.Path("tools") / "raw_file_calls.txt"
COMPILED = {".c", ".cc", ".cpp", ".cxx", ".c++"}  # the other source suffixes are headers and fragments

# C library and POSIX functions that take a path (or list a folder, change the working folder, load a
# library or run a program), by base name: the *at, f*at, *2 and *64 variants are found from these.
PATH_BASES = set("""
open creat fopen freopen fdopendir opendir scandir stat lstat statx statfs statvfs access euidaccess eaccess
realpath canonicalize_file_name rename link symlink readlink unlink remove rmdir mkdir mkfifo mknod mkstemp
mkostemp mkstemps mkostemps mkdtemp mktemp tmpfile tmpnam tempnam truncate chmod lchmod chown lchown chdir
fchdir chroot utime utimes lutimes futimes utimens glob ftw nftw fts_open name_to_handle open_by_handle
getxattr lgetxattr setxattr lsetxattr listxattr llistxattr removexattr lremovexattr inotify_add_watch
fanotify_mark mount umount pathconf execve posix_spawn posix_spawnp posix_spawn_file_actions_addopen
posix_spawn_file_actions_addchdir_np system popen dlopen dlmopen dlsym dlvsym syscall
""".split())
EXEC_CALL = re.compile(r"f?exec[lv]p?e?(at)?")
# The C library's internal and checked entry points of the same calls (__open_2, __xstat, __realpath_chk).
INTERNAL_ENTRY = re.compile(r"^__|(_2|_chk)$")
X_ENTRY = re.compile(r"^([fl]?)x(?=stat|mknod)")
# Calls that start a thread or a process (a SIGEV_THREAD timer starts a thread).
THREAD_CALLS = {"pthread_create", "thrd_create", "SDL_CreateThread", "SDL_CreateThreadWithStackSize", "async",
                "clone", "clone3", "fork", "vfork", "_Fork", "timer_create"}
# The libraries' calls and options that open or name a file, however they are reached.
LIBRARY_CALL = re.compile(
    r"FT_(New_Face|Open_Face|Attach_\w+)|Fc\w*(File|Dir|Load|Scan|Cache|Filename|SysRoot)\w*|"
    r"FcConfigParseAndLoad\w*|FcFreeTypeQuery(All)?|FT_Stream_Open\w*|"
    r"SDL_(\w*FromFile|RWFromFP|LoadObject|LoadFunction|OpenURL)|"
    r"(SDL|IMG)_(Load|Save)\w*|Mix_Load\w*|TTF_OpenFont\w*|png_init_io|png_image_\w*_(file|stdio)|"
    r"jpeg_stdio_(src|dest)|ov_fopen|ov_open|op_open_file|op_test_file|sfload|"
    r"fluid_\w*(sfload|_add|is_soundfont|is_midifile)\w*|alut\w*File\w*|"
    r"curl_(easy|multi)_perform|curl_multi_socket\w*|curl_easy_(send|recv)")
CURL_FILE_OPTION = re.compile(
    r"CURLOPT_((PROXY_)?(CAINFO|CAPATH|SSLCERT|SSLKEY|CRLFILE|ISSUERCERT)|COOKIEFILE|COOKIEJAR|NETRC(_FILE)?|HSTS|"
    r"ALTSVC|SSH_KNOWNHOSTS|SSH_PUBLIC_KEYFILE|SSH_PRIVATE_KEYFILE|RANDOM_FILE|EGDSOCKET|UNIX_SOCKET_PATH|"
    r"ABSTRACT_UNIX_SOCKET|DEBUGFILE|STDERR)")
# Calls that set what a library reads as a path or a library's name (GCONV_PATH, FONTCONFIG_FILE, SDL's
# SDL_HINT_GAMECONTROLLERCONFIG_FILE): each call is named with the variable or hint it sets.
SETTINGS = {"setenv", "putenv", "SDL_setenv", "SDL_SetHint", "SDL_SetHintWithPriority"}
STREAM_TYPE = re.compile(r"(basic_)?w?[io]?fstream|(basic_)?w?filebuf|stdio(_sync)?_filebuf")
OPENERS = {"OpenRegular", "OpenRegularAt"}
THREAD_TYPES = {"thread", "jthread"}
# Words before a name and "(" that leave it a call rather than the name of a function being declared.
EXPRESSION_WORDS = {"return", "co_return", "co_await", "co_yield", "throw", "else", "do", "case", "not", "and",
                    "or", "sizeof", "decltype", "noexcept", "new", "delete"}
# Words that name no scope: before "::" they leave the name global (`return ::open(...)`).
KEYWORDS = EXPRESSION_WORDS | set("""
alignas alignof asm auto bitand bitor bool break catch char char8_t char16_t char32_t class compl concept const
consteval constexpr constinit const_cast continue default double dynamic_cast enum explicit export extern false
float for friend goto if inline int long mutable namespace not_eq nullptr operator or_eq private protected public
register reinterpret_cast requires short signed static static_assert static_cast struct switch template this
thread_local true try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq
""".split())
TYPE_WORDS = {"struct", "union", "class", "enum"}
EMPLACE = {"emplace_back", "emplace_front", "emplace", "emplace_hint", "try_emplace"}
ENUM_BODY = re.compile(r"\benum\b[^{;]*\{([^}]*)\}")
DIRECTIVE_LINE = re.compile(r"^[ \t]*#.*$", re.MULTILINE)
INCLUDE_LINE = re.compile(r"^[ \t]*#[ \t]*include[^\n]*", re.MULTILINE)
SCOPE_WORD = re.compile(r"\b(namespace|class|struct|union|enum|extern)\b")
NAME_BEFORE_PAREN = re.compile(r"((?:[A-Za-z_]\w*\s*::\s*)*~?[A-Za-z_]\w*)\s*$")
HANDED_THREAD = re.compile(
    r"\s*(std\s*::\s*move\s*\(\s*(?P<deref>\*\s*)?(?P<moved>[A-Za-z_]\w*)\s*\)|"
    r"(platform\s*::\s*)?StartThread\s*\(.*\))\s*",
    re.DOTALL)
PASTED_NAME = re.compile(r"(\w+)\s*##\s*(\w+)")
SPLICE = re.compile(r"\\[ \t]*\n")
NAME = re.compile(r"[A-Za-z_]\w*")
MEMBER_INITIALIZERS = re.compile(r"\)\s*(const\s*)?(noexcept\s*)?:(?!:)")


def join_splices(text):
    """The text with every backslash-newline removed, and the offsets (in the joined text) where one was."""
    joined, splices, last, length = [], [], 0, 0
    for match in SPLICE.finditer(text):
        joined.append(text[last:match.start()])
        length += match.start() - last
        splices.append(length)
        last = match.end()
    joined.append(text[last:])
    return "".join(joined), splices


def strip_code(text):
    """The text with comments, string and character literals and #include lines blanked (newlines kept)."""
    text = INCLUDE_LINE.sub(lambda m: " " * len(m.group(0)), text)
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' and re.search(r"\bu?8?[LUu]?R$", text[max(0, i - 3):i]):
            delimiter = text[i + 1:text.find("(", i)]
            end = text.find(")" + delimiter + '"', i)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append('"' + re.sub(r"[^\n]", " ", text[i + 1:end - 1]) + '"')
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def function_name(head):
    """The name a function definition's head declares, or None when the head opens no function."""
    depth = 0
    for i, c in enumerate(head):
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
        elif c == "(" and depth == 0:
            if "=" in head[:i]:
                return None  # an initialized variable, not a definition
            match = NAME_BEFORE_PAREN.search(head[:i])
            return re.sub(r"\s+", "", match.group(1)) if match else None
    return None


def enclosing_functions(code):
    """For each character offset, the function it lies in ('-' outside any), as a list of (start, name)."""
    spans, stack, head_start = [(0, "-")], [], 0
    for i, c in enumerate(code):
        if c == "{":
            inside = next((name for kind, name in reversed(stack) if kind == "function"), None)
            head = DIRECTIVE_LINE.sub("", code[head_start:i])
            if inside:
                stack.append(("block", inside))
            elif SCOPE_WORD.search(head) and "(" not in head:
                words = re.findall(r"[A-Za-z_]\w*", head)
                kind = "namespace" if "namespace" in words or "extern" in words else "class"
                stack.append((kind, words[-1] if words and kind == "class" else ""))
            else:
                name = function_name(head)
                if name:
                    classes = [n for kind, n in stack if kind == "class" and n]
                    name = "::".join(classes + [name]) if "::" not in name else name
                    stack.append(("function", name))
                    spans.append((i, name))
                else:
                    stack.append(("block", None))
            head_start = i + 1
        elif c == "}":
            if stack:
                kind, _ = stack.pop()
                if kind == "function":
                    outer = next((name for kind, name in reversed(stack) if kind == "function"), "-")
                    spans.append((i + 1, outer))
            head_start = i + 1
        elif c == ";":
            head_start = i + 1
    return spans


def one_argument(code, start):
    """True when the call whose "(" is at `start` has a single argument (std::remove of a path, not of a range)."""
    depth = 0
    for c in code[start:]:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return True
        elif c == "," and depth == 1:
            return False
    return True


def base_name(name):
    """The call an internal or checked entry point stands for (__open_2: open, __lxstat64: lstat64)."""
    return X_ENTRY.sub(r"\1", INTERNAL_ENTRY.sub("", name))


def path_family(name):
    """True for a C library or POSIX function of the raw families: a base name or its variants."""
    name = base_name(name)
    if EXEC_CALL.fullmatch(name):
        return True
    stem = re.sub(r"2?(64)?$", "", name)
    if stem in PATH_BASES or name in PATH_BASES:
        return True
    at = re.fullmatch(r"(f?)(\w+?)_?at", stem)
    return bool(at) and (at.group(2) in PATH_BASES or at.group(1) + at.group(2) in PATH_BASES)


class Code:
    """One source file's stripped code, with what the check asks about a name at an offset."""

    def __init__(self, code, text):
        self.code = code
        self.text = text  # the text before blanking, at the same offsets
        self.members = set()  # (scope, name) of each function defined as Scope::name under src/
        self.spans = enclosing_functions(code)
        # Names the file declares as variables, parameters or members: `&name` of one is not a function's
        # address (`&system` of a parameter named system). A source file also knows its headers' members.
        declared = re.findall(r"(\w+|[>&*])\s+[&*]*\s*([A-Za-z_]\w*)\s*(?=[;,)=\[{])", code)
        self.variables = {name for kind, name in declared if kind not in EXPRESSION_WORDS}
        for body in ENUM_BODY.findall(code):  # enumerators: `enum class Change { link, remove };`
            self.variables |= set(re.findall(r"(?:^|,)\s*([A-Za-z_]\w*)", body))

    def function_at(self, offset):
        return [name for start, name in self.spans if start <= offset][-1]

    def function_start(self, offset):
        """The offset of the "{" that opens the function holding `offset`, or None outside any."""
        name = self.function_at(offset)
        starts = [start for start, n in self.spans if start <= offset and n == name and self.char(start) == "{"]
        return starts[-1] if starts and name != "-" else None

    def hides(self, name, start):
        """True when a plain call of `name` at `start` reaches something of the code's own: a function that an
        enclosing class or namespace defines as Scope::name under src/ (a class's own `remove`), or a variable
        or parameter the enclosing function declares before it (`auto link = [&] {...}; link(a, b);`)."""
        if any((scope, name) in self.members for scope in self.function_at(start).split("::")[:-1]):
            return True
        body = self.function_start(start)
        declaration = r"(?:[\w>]\s+|[&*]\s*)" + re.escape(name) + r"\s*[={,)]"
        return body is not None and bool(re.search(declaration, self.code[self.head_start(body):start]))

    def before(self, offset):
        """The index of the last character before `offset` that is not white space (-1 at the start)."""
        i = offset - 1
        while i >= 0 and self.code[i].isspace():
            i -= 1
        return i

    def after(self, offset):
        """The index of the first character at or after `offset` that is not white space."""
        i = offset
        while i < len(self.code) and self.code[i].isspace():
            i += 1
        return i

    def char(self, i):
        return self.code[i] if 0 <= i < len(self.code) else ""

    def word_ending(self, i):
        """The name that ends at index i (inclusive), or ""."""
        match = re.search(r"[A-Za-z_]\w*$", self.code[max(0, i - 80):i + 1])
        return match.group(0) if match else ""

    def qualifier(self, start):
        """None for a plain name; the scope before "::" otherwise ("" for ::name); "." for a member."""
        i = self.before(start)
        if self.code[max(0, i - 1):i + 1] == "::":
            scope = self.word_ending(self.before(i - 1))
            return "" if scope in KEYWORDS else scope
        if self.char(i) == "." or self.code[max(0, i - 1):i + 1] == "->":
            return "."
        return None

    def name_start(self, start):
        """Where the name at `start` begins with its scopes (`std::` of std::fopen, `::` of ::fopen)."""
        while True:
            i = self.before(start)
            if self.code[max(0, i - 1):i + 1] != "::":
                return start
            j = self.before(i - 1)
            scope = self.word_ending(j)
            start = j - len(scope) + 1 if scope and scope not in KEYWORDS else i - 1

    def owner(self, start):
        """The name of the object whose member is at `start` (`threads` of threads.emplace_back)."""
        i = self.before(start)
        return self.word_ending(self.before(i if self.char(i) == "." else i - 1))

    def head_start(self, offset):
        return max(self.code.rfind(c, 0, offset) for c in ";{}") + 1

    def is_member_initializer(self, start):
        """True for `name(` in a constructor's member initializer list."""
        if self.char(self.before(start)) not in ",:":
            return False
        head = self.code[self.head_start(start):start]
        return head.count("(") == head.count(")") and bool(MEMBER_INITIALIZERS.search(head))

    def is_declaration(self, start):
        """True for `name(` that declares a function: a type name before it, not an expression word."""
        i = self.before(start)
        word = self.word_ending(i)
        return bool(word) and word not in EXPRESSION_WORDS and self.qualifier(start) is None

    def reaches(self, name, start, end, member_too):
        """True when the name at start..end reaches the function: called, or named as a value anywhere (its
        address taken, cast, passed, put in a table or braces, a template argument, a #define's alias)."""
        scope = self.qualifier(start)
        if self.char(self.after(end)) == "(":
            return (scope != "." or member_too) and not self.is_declaration(start) and \
                not self.is_member_initializer(start)
        if scope == "." or self.unevaluated(start):
            return False
        if scope is not None or self.in_directive(start):
            return True
        return name not in self.variables and not self.declared(start, end)

    def in_directive(self, offset):
        """True on a preprocessor line (`#define OPEN open`)."""
        return self.code[self.code.rfind("\n", 0, offset) + 1:offset].lstrip().startswith("#")

    def declared(self, start, end):
        """True where the name is declared, assigned to or used as a type, not reaching the function:
        `bool open{}`, `Stream& open`, `int (*open)(int)`, `struct stat st`, `stat st;`, `lib.open = f`."""
        after = self.after(end)
        if NAME.match(self.code, after) or (self.char(after) == "=" and self.char(after + 1) != "="):
            return True
        i, marks = self.before(self.name_start(start)), False
        while self.char(i) in "&*":
            i, marks = self.before(i), True
        if marks and self.char(i) == "(" and self.char(after) == ")" and self.char(self.after(after + 1)) in "([":
            i = self.before(i)  # a declarator in brackets: `int (*open)(int)`
        word = self.word_ending(i)
        return bool(word) and word not in EXPRESSION_WORDS or marks and self.char(i) == ">"

    def unevaluated(self, start):
        """True inside decltype( ) or sizeof( ), which name a function without reaching it."""
        head = self.code[max(0, self.name_start(start) - 40):self.name_start(start)]
        return bool(re.search(r"\b(decltype|sizeof|alignof)\s*\(\s*&?\s*$", head))

    def closing(self, i):
        """The index just past the bracket that closes the one at i."""
        depth = 0
        for j in range(i, len(self.code)):
            if self.code[j] in "([{<" and (self.code[j] != "<" or self.code[i] == "<"):
                depth += 1
            elif self.code[j] in ")]}>" and (self.code[j] != ">" or self.code[i] == "<"):
                depth -= 1
                if depth == 0:
                    return j + 1
        return len(self.code)

    def starts_thread(self, i, holders):
        """True when the arguments in the brackets at i make a thread from a function: there are some, and
        they are not only a thread moved in (`std::move(t)` with t one of the `holders`, `std::move(*started)`)
        or one StartThread returned."""
        arguments = self.code[i + 1:self.closing(i) - 1]
        handed = HANDED_THREAD.fullmatch(arguments)
        if not arguments.strip():
            return False
        moved = handed and handed.group("moved")
        return not handed or (moved is not None and moved not in holders and not handed.group("deref"))


def thread_start(code, start, end, containers):
    """'std::thread' (or 'std::jthread') when the std::thread named at start..end is constructed from a
    function there, else None. Adds the name of a variable it declares (a thread or a container of
    threads) to `containers`."""
    call = "std::" + code.code[start:end]
    i = code.after(end)
    c = code.char(i)
    if c in "({" and code.starts_thread(i, containers):
        return call
    if c == ">":
        maker = code.word_ending(code.before(code.before(code.name_start(start))))
        j = code.after(i + 1)
        if maker in ("make_unique", "make_shared") and code.char(j) == "(" and code.starts_thread(j, containers):
            return call
        name = re.compile(r"[\s&*]*([A-Za-z_]\w*)").match(code.code, i + 1)
        if name:
            containers.add(name.group(1))
        return None
    name = NAME.match(code.code, i)
    if not name:
        return None
    containers.add(name.group(0))
    j = code.after(name.end())
    in_function = code.function_at(start) != "-"
    if (code.char(j) == "(" and in_function or code.char(j) == "{") and code.starts_thread(j, containers):
        return call
    return None


def raw_name(code, match, containers):
    """The call the name at `match` makes when it is a raw one, else None."""
    name, start, end = match.group(0), match.start(), match.end()
    scope = code.qualifier(start)
    if name in THREAD_TYPES:
        return thread_start(code, start, end, containers) if scope == "std" else None
    if name in EMPLACE and scope == ".":
        i = code.after(end)
        return "std::thread" if code.owner(start) in containers and code.starts_thread(i, containers) else None
    if name == "filesystem":  # the namespace: named with its scope or before "::", not a `bool filesystem`
        named = scope not in (None, ".") or code.code.startswith("::", code.after(end))
        return "std::filesystem" if named else None
    if STREAM_TYPE.fullmatch(name):
        return name if scope != "." else None
    if CURL_FILE_OPTION.fullmatch(name):
        return name
    if LIBRARY_CALL.fullmatch(name) and not name.endswith("_RW"):
        return name if code.reaches(name, start, end, member_too=True) else None
    if name in OPENERS:  # however its namespace is spelt (`namespace pf = platform; pf::OpenRegular`)
        return name if scope != "." and code.reaches(name, start, end, False) else None
    if base_name(name) in THREAD_CALLS or path_family(name) or name in SETTINGS:
        if scope not in (None, "", "std") or code.word_ending(code.before(start)) in TYPE_WORDS:
            return None
        if not code.reaches(name, start, end, member_too=False) or scope is None and code.hides(name, start):
            return None
        if name == "remove" and not one_argument(code.code, code.after(end)):
            return None  # std::remove of a range
        if name in SETTINGS:
            return setting_call(code, name, end)
        return "std::async" if name == "async" else name
    return None


def setting_call(code, name, end):
    """A call that sets a variable or hint, named with it: the first argument's text (`setenv:GCONV_PATH`,
    `putenv:GCONV_PATH` of "GCONV_PATH=..."), else the argument as written without spaces
    (`SDL_SetHint:SDL_HINT_VIDEODRIVER`); the bare name where it is named without a call."""
    i = code.after(end)
    if code.char(i) != "(":
        return name
    depth, j = 0, i
    for j in range(i, len(code.code)):
        if code.code[j] in "([{":
            depth += 1
        elif code.code[j] in ")]}":
            depth -= 1
        if depth == 0 or depth == 1 and code.code[j] == ",":
            break
    argument = code.text[i + 1:j]
    text = re.search(r'"([^"=]*)(=[^"]*)?"', argument)
    return name + ":" + (text.group(1) if text else re.sub(r"\s+", "", argument))


def setting_of(call):
    """The call of a setting named with its variable or hint (setenv of setenv:GCONV_PATH), else None."""
    match = re.match(r"(\w+):(?!:)", call)
    return match.group(1) if match and match.group(1) in SETTINGS else None


def any_family(name):
    """True for a name of any raw family, wherever it stands."""
    return bool(path_family(name) or setting_of(name) or base_name(name) in THREAD_CALLS or name in OPENERS or
                name in THREAD_TYPES or LIBRARY_CALL.fullmatch(name) or STREAM_TYPE.fullmatch(name) or
                CURL_FILE_OPTION.fullmatch(name))


def raw_calls(code, containers):
    """(offset, call) of every raw call in the stripped code. A name pasted together in a macro (`op ## en`)
    that spells a raw one counts as that call, and inline assembly (which can make any system call) as
    "asm"."""
    found = []
    for match in NAME.finditer(code.code):
        call = raw_name(code, match, containers)
        if call:
            found.append((match.start(), call))
        elif match.group(0) in ("asm", "__asm", "__asm__") and code.char(code.after(match.end())) in "(v_":
            found.append((match.start(), "asm"))
    for match in PASTED_NAME.finditer(code.code):
        name = match.group(1) + match.group(2)
        if any_family(name):
            found.append((match.start(), name))
    return sorted(found)


def read_code(path):
    """(Code, splice offsets) of one source file: spliced lines joined, comments and texts blanked."""
    text, splices = join_splices(path.read_text(errors="replace"))
    return Code(strip_code(text), text), splices


def sites(code, splices, containers):
    """(line, function, call) of each raw call in one source file."""
    out = []
    for offset, call in raw_calls(code, containers):
        line = code.code.count("\n", 0, offset) + bisect.bisect_right(splices, offset) + 1
        out.append((line, code.function_at(offset), call))
    return out


def read_allow_list(path):
    """({(file or folder/, function, call): line number}, faults). A folder entry ends in "/" and may use *."""
    allowed, faults = {}, []
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        entry, _, reason = raw.partition("#")
        fields = entry.split()
        if not fields:
            continue
        if len(fields) != 3 or not reason.strip():
            faults.append(f"{path.name}:{number}: expected 'file function call  # reason'")
            continue
        allowed[tuple(fields)] = number
    return allowed, faults


def matching_entry(allowed, relative, function, call, family=None):
    """The entry that allows a call (or, given a `family`, any call of that family) at a site, or None."""
    for (place, name, what) in allowed:
        in_place = relative == place or (place.endswith("/") and relative.startswith(place))
        same = what in (call, "*") or family is not None and family_of(what) == family
        if in_place and name in (function, "*") and same:
            return (place, name, what)
    return None


def found_sites(root):
    """(faults, {relative source: [(line, function, call)]}, {relative source: (Code, splices)}) of every source
    file under ROOT/src."""
    paths, faults = tree_check.source_files(root)
    sources = [(path, *read_code(path)) for path in paths]
    in_headers = set().union(*(code.variables for path, code, _ in sources if path.suffix not in COMPILED))
    members = {tuple(name.split("::")[-2:]) for _, code, _ in sources for _, name in code.spans if "::" in name}
    for path, code, _ in sources:
        code.variables |= in_headers
        code.members = members
    containers = set()  # variables holding threads or containers of them, found by a first pass
    for _, code, _ in sources:
        raw_calls(code, containers)
    codes = {path.relative_to(root).as_posix(): (code, splices) for path, code, splices in sources}
    found = {relative: sites(code, splices, containers) for relative, (code, splices) in codes.items()}
    return faults, found, codes


# Calls the libraries' headers define as macros, by the function they expand to.
MACRO_CALLS = {name: "SDL_RWFromFile" for name in ("SDL_LoadBMP", "SDL_SaveBMP", "SDL_LoadWAV", "Mix_LoadWAV",
                                                   "SDL_GameControllerAddMappingsFromFile")}
SYMBOL_LIST = pathlib.Path("tools") / "library_symbols.txt"
LIBRARY_LIST = pathlib.Path("tools") / "linked_libraries.txt"
CLASSES = ("harmless", "file", "process", "thread", "exit")
# A line of the symbol list: class, the call the site list names it by, its prefix ("own": it also counts where
# a project library defines it; "loader": it looks functions up by name) and the line's number.
Entry = collections.namedtuple("Entry", "kind call prefix number")
ENTRY_HEAD = re.compile(r"(?:(own|loader)-)?(" + "|".join(CLASSES) + r")(?::(\S+))?$")


def family_of(call):
    """The name under which a call and the symbols it compiles to meet (fopen64, __open_2: open;
    setenv:GCONV_PATH: setenv)."""
    call = setting_of(call) or call
    if call in ("std::thread", "std::jthread", "std::async", "pthread_create", "thrd_create"):
        return "thread"
    if STREAM_TYPE.fullmatch(call):
        return "stream"
    return MACRO_CALLS.get(call) or re.sub(r"64$", "", base_name(call))


class SymbolList:
    """tools/library_symbols.txt: each library symbol's class, by its name (C++ names as c++filt prints them),
    exactly or by a pattern with `*`."""

    def __init__(self, path):
        self.exact, self.patterns, self.faults = {}, [], []
        named = {}
        for number, raw in enumerate(path.read_text().splitlines(), 1):
            entry = raw.split("#", 1)[0].strip()
            if not entry:
                continue
            head, _, name = entry.partition(" ")
            match, name = ENTRY_HEAD.fullmatch(head), name.strip()
            if not match or not name:
                self.faults.append(f"{SYMBOL_LIST}:{number}: expected 'CLASS[:CALL]  NAME' with CLASS one of "
                                   f"{', '.join(CLASSES)}")
                continue
            item = Entry(match.group(2), match.group(3) or (None if "*" in name else name), match.group(1), number)
            if item.kind != "harmless" and item.call is None:
                self.faults.append(f"{SYMBOL_LIST}:{number}: a {item.kind} pattern names the call its sites use "
                                   f"({item.kind}:CALL)")
            if name in named:
                self.faults.append(f"{SYMBOL_LIST}:{number}: {name} again (line {named[name]}): the list names "
                                   "each symbol once")
            named.setdefault(name, number)
            if "*" in name:
                regex = re.compile(".*".join(map(re.escape, name.split("*"))) + r"\Z", re.DOTALL)
                self.patterns.append((regex, item))
            else:
                self.exact[name] = item

    def is_loader(self, name):
        """True for a symbol that looks functions up by name (the list's "loader-" lines)."""
        item = self.classify(name, own=False)
        return bool(item) and item.prefix == "loader"

    def classify(self, name, own):
        """The entry that classifies a symbol's name, or None; for a symbol a project library defines (`own`),
        only an "own-" entry. A raw pattern wins over a harmless one."""
        exact = self.exact.get(name)
        if exact and (exact.prefix == "own" or not own):
            return exact
        matches = [item for regex, item in self.patterns
                   if (item.prefix == "own" or not own) and regex.match(name)]
        raw = [item for item in matches if item.kind != "harmless"]
        return (raw or matches or [None])[0]


def library_name(link):
    """The name a linked library or file goes by (/usr/lib/libSDL2.so, -lSDL2, -l:libSDL2.so, SDL2: SDL2; an
    object by its file name), or None for an option that names none."""
    if link.startswith("-l"):
        return library_name(link[3:]) if link.startswith("-l:") else link[2:]
    if link.startswith("-"):
        return None
    name = pathlib.PurePosixPath(link).name
    return re.sub(r"^lib(.*?)\.(so|a)(\.[\d.]+)?$", r"\1", name)


def link_words(links):
    """(word, the linker's) of each word a target's link items hand the compiler driver, or the linker itself
    (-Wl,a,b; -Xlinker a; LINKER:a,b), a SHELL: item split into its words."""
    words = []
    for link in links:
        if link.startswith("SHELL:"):
            words += link_words(shlex.split(link[len("SHELL:"):]))
        elif link.startswith(("LINKER:", "-Wl,")):
            rest = link.partition(":" if link.startswith("LINKER:") else ",")[2]
            words += [(word, True) for word in
                      (shlex.split(rest[len("SHELL:"):]) if rest.startswith("SHELL:") else rest.split(","))]
        else:
            words.append((link, False))
    paired, rest = [], iter(words)
    for word, linker in rest:
        if word == "-Xlinker" and not linker:
            word, linker = next(rest, ("", False))[0], True
        paired.append((word, linker))
    return [(word, linker) for word, linker in paired if word]


def link_faults(target, listed):
    """What a target links that tools/linked_libraries.txt does not hold: a library or file (-lutil, libx.a,
    x.o, also handed to the linker as -Wl,-lutil), or another option (spelt -Wl,WORD for the linker's own)."""
    faults = []
    for word, linker in link_words(target.links):
        name, shown = library_name(word), f"-Wl,{word}" if linker else word
        if name is not None and name not in listed:
            faults.append(f"{target.name}: links {shown}, not in {LIBRARY_LIST}")
        elif name is None and shown not in listed:
            faults.append(f"{target.name}: links with the option {shown}, not in {LIBRARY_LIST} (it may bring "
                          "in objects or libraries)")
    return faults


def manifest_faults(root, targets):
    """A target's source outside src/, a library or link option no line of tools/linked_libraries.txt names, a
    built target the manifest does not hold or cmake/layers.txt does not let the target build on."""
    faults = []
    listed = {line.split("#", 1)[0].strip() for line in (root / LIBRARY_LIST).read_text().splitlines()} - {""}
    for target in targets.values():
        for source in target.sources:
            relative = raw_file_objects.relative_to_root(source, root)
            if not relative.startswith("src/") and relative != "cmake/empty.cpp":
                faults.append(f"{target.name}: its source {relative} lies outside src/, where no tree check "
                              "reads it")
        faults += link_faults(target, listed)
        for other in target.target_links:
            if other not in targets:
                faults.append(f"{target.name}: links {other}, a target the raw call check does not read")
            elif other not in target.may_link:
                faults.append(f"{target.name}: links {other}, which cmake/layers.txt does not let it build on")
    return faults


def hint(name):
    return (f"add to {SYMBOL_LIST} the line `harmless  {name}` if it takes no file name and starts nothing, "
            f"else `file  {name}` (or process, thread) and list its sites in {ALLOW_LIST}")


def function_on_line(code, splices, line, calls):
    """The function that holds an object's raw call at `line`: that of the text pass's call there (`calls`:
    its calls of the same family on that line), else the last function the line reaches into."""
    if calls:
        return calls[-1]
    names, start = [], 0
    for number, text in enumerate(code.code.split("\n")):
        end = start + len(text)
        first, last = (number + bisect.bisect_right(splices, at) + 1 for at in (start, end))
        if first <= line <= last:
            names += [name for name in map(code.function_at, range(start, end + 1)) if name != "-"]
        start = end + 1
    return names[-1] if names else "-"


class ObjectUses:
    """What the objects of the manifest use, by the symbol list: the file, process and thread symbols (with the
    call the site list names them by), the unclassified ones (with their names), the objects to place them in,
    and the faults found without placing."""

    def __init__(self, objects, symbols):
        self.raw, self.kinds, self.unclassified, self.jobs, self.faults = {}, {}, {}, [], []
        for path, listed in raw_file_objects.object_uses(list(objects)).items():
            wanted = [use.symbol for use in listed if self.wanted(use, symbols, objects[path][1])]
            loader = next((use.name for use in listed if not use.own and symbols.is_loader(use.name)), None)
            if loader:
                self.faults += loaded_name_faults(symbols, path, objects[path][1], loader)
            if wanted:
                self.jobs.append((path, objects[path][1], wanted))

    def wanted(self, use, symbols, source):
        """True when the object's references to a symbol are to be placed: a raw or unclassified one."""
        if use.symbol.startswith(("_ZTI", "_ZTS")):
            return False  # a type's information: data the sanitizers' checks read, never a call
        item = symbols.classify(use.name, use.own)
        if use.defines and not use.symbol.startswith("_Z"):
            library = symbols.classify(use.name, False)
            if library and library.kind != "harmless" and library.prefix != "own":
                self.faults.append(f"{source}: defines {use.name}, a {library.kind} call of {SYMBOL_LIST}: it "
                                   "would stand in for the library's")
        if item is None and not use.own:
            self.unclassified[use.symbol] = use.name
            return True
        if item is None or item.kind == "harmless":
            return False
        self.raw[use.symbol] = item.call or use.name
        self.kinds[use.symbol] = item.kind
        return True


def object_faults(root, build, found, codes, allowed, used):
    """The manifest's faults, and the references of every object of the manifest's targets that break the
    lists: a library symbol no line of tools/library_symbols.txt classifies, and a file, process, thread or exit
    symbol at a site no entry of tools/raw_file_calls.txt allows. The entries that allow one go to `used`."""
    targets = raw_file_objects.read_manifest(build)
    if not targets:
        return [f"{build}/{raw_file_objects.MANIFEST}: no manifest of the built targets (configure BUILD with "
                "ZERE_BUILD_TESTS on)"]
    symbols = SymbolList(root / SYMBOL_LIST)
    faults = symbols.faults + manifest_faults(root, targets)
    objects = {o: (t, raw_file_objects.object_source(t, o, root)) for t in targets.values() for o in t.objects}
    faults += [f"{o}: an object of {t.name} that is not built" for o, (t, _) in objects.items()
               if not pathlib.Path(o).is_file()]
    built = {o: v for o, v in objects.items() if pathlib.Path(o).is_file()}
    uses = ObjectUses(built, symbols)
    placed, lost = raw_file_objects.place_references(root, uses.jobs, lambda f: inlined_call(symbols, f))
    return faults + uses.faults + placed_faults(placed, lost, uses, found, codes, allowed, used) + \
        initialiser_faults(built)


def initialiser_faults(objects):
    """A static initialiser that allocates, with the calls that lead there: memory refused before main's handler
    is in place would abort the program."""
    found = static_init_objects.allocating_initialisers(list(objects))
    names = raw_file_objects.demangled({symbol for _, chain in found for symbol in chain})
    return [f"{objects[path][1]}: a static initialiser allocates before main starts "
            f"({' -> '.join(names[symbol] for symbol in chain[1:])}): {INITIALISER_ADVICE}" for path, chain in found]


def inlined_call(symbols, function):
    """The call an inlined function stands for: the project's raw openers."""
    item = symbols.classify(function, own=True)
    return item and item.call


def placed_faults(placed, lost, uses, found, codes, allowed, used):
    """The faults of the placed references (an unclassified symbol once an object, a raw call at no listed
    site) and of those that lead to no line."""
    faults = {}
    for p in placed:
        where = f"{p.file}:{p.line}" if p.line is not None else p.file
        name = uses.unclassified.get(p.symbol)
        if name:
            function = site_function(codes, found, p, None)
            faults.setdefault((p.object_source, 0, p.symbol),
                              f"{where}: {name} in {function} (object of {p.object_source}), a library symbol "
                              f"{SYMBOL_LIST} does not classify: {hint(name)}")
            continue
        call = p.call or uses.raw[p.symbol]
        family = family_of(call)
        function = site_function(codes, found, p, family)
        entry = matching_entry(allowed, p.file, function, call, family)
        if entry:
            used.add(entry)
            continue
        exit_kind = uses.kinds.get(p.symbol) == "exit"
        if p.symbol in STATIC_INITIALISER_SYMBOLS and function == "-" and p.line is not None:
            continue  # a static initialiser: the object is made before main starts
        shown = call if call == p.symbol else f"{call} ({p.symbol})"
        what = f"{EXIT_FAULTS.get(p.symbol, 'an exit handler')} ({shown})" if exit_kind else \
            f"the object's raw call {shown}"
        faults.setdefault((p.file, p.line or 0, p.symbol),
                          f"{where}: {what} in {function}, not in {ALLOW_LIST} (object of {p.object_source})" +
                          (f": {EXIT_ADVICE}" if exit_kind else ""))
    for source, symbol in lost:
        name = uses.unclassified.get(symbol) or uses.raw.get(symbol)
        faults.setdefault((source, 0, symbol),
                          f"{source}: its object calls {name} where no line under src/ is found (built without "
                          "-g, or from a source outside src/)" +
                          (f"; {name} is a library symbol {SYMBOL_LIST} does not classify: {hint(name)}"
                           if symbol in uses.unclassified else ""))
    return [faults[key] for key in sorted(faults)]


# The exit symbol a static initialiser may call: a static object at namespace scope registers its destructor
# before main starts. A thread_local object registers its own at a thread's first use, wherever it is defined.
STATIC_INITIALISER_SYMBOLS = {"__cxa_atexit"}
# What an exit symbol's reference outside a static initialiser makes, and what to do instead.
EXIT_FAULTS = {"__cxa_atexit": "a static object with a destructor made after main starts",
               "__cxa_thread_atexit": "a thread_local object with a destructor"}
EXIT_ADVICE = ("hold it in platform::NeverDestroyed (a thread's object in platform::PerThread), add an exit "
               "handler through platform::AddExitHandler, or list the site with its reason")


INITIALISER_ADVICE = ("build the object empty (platform::kEmptyAtStart) and make it in main "
                      "(platform::MadeInMain), or hold it without allocating (platform::NeverDestroyed)")


def loaded_name_faults(symbols, path, source, loader):
    """A function a loader may look up by name leaves no symbol: each C name among the read-only data of an
    object that calls one must be classified like a linked symbol (the text pass checks the calls through the
    pointers)."""
    return [f"{source}: {name}, a name its object may look up with {loader}, which {SYMBOL_LIST} does not "
            f"classify: {hint(name)}" for name in sorted(raw_file_objects.read_only_names(path))
            if symbols.classify(name, own=False) is None]


def site_function(codes, found, p, family):
    """The function that holds a placed reference, as the text pass names it ("-" where it knows none)."""
    if p.line is None or p.file not in codes:
        return "-"
    calls = [f for line, f, call in found[p.file] if line == p.line and family_of(call) == family]
    return function_on_line(*codes[p.file], p.line, calls)


def check(root, build=None):
    root = pathlib.Path(root)
    allowed, faults = read_allow_list(root / ALLOW_LIST)
    unread, found, codes = found_sites(root)
    faults += unread
    used = set()
    if build:
        faults += object_faults(root, build, found, codes, allowed, used)
    for relative, calls in found.items():
        for line, function, call in calls:
            entry = matching_entry(allowed, relative, function, call)
            if entry:
                used.add(entry)
            else:
                faults.append(f"{relative}:{line}: raw call {call} in {function}, not in {ALLOW_LIST}")
    for entry, number in allowed.items():
        # A call only the objects show (a socket's bind) is known gone only when they are read.
        if entry not in used and (build or any_family(entry[2]) or entry[2] == "*"):
            faults.append(f"{ALLOW_LIST}:{number}: no raw call {entry[2]} in {entry[0]} {entry[1]} any more")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(prog="check_raw_files.py", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", metavar="ROOT", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the source tree to check")
    parser.add_argument("--objects", metavar="BUILD", help="also check the objects of this build folder")
    args = parser.parse_args(argv[1:])
    if not (pathlib.Path(args.root) / ALLOW_LIST).is_file():
        parser.error(f"{args.root}: no {ALLOW_LIST} there; ROOT is the project's source tree")
    try:
        return tree_check.run([argv[0], args.root], lambda root: check(root, args.objects), "raw call check",
                              "open game files through OpenContained and start threads through "
                              f"platform::StartThread, or list the site with its reason in {ALLOW_LIST}",
                              "every raw call is at a listed site")
    except (OSError, ValueError, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stderr", None) or ""
        print(f"check_raw_files.py: cannot check: {error} {detail}".rstrip(), file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
