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
  f*at, *2 and *64 variants (open, openat, fopen64, fstatat, renameat2, name_to_handle_at, ...), the exec and
  spawn families, system, popen, dlopen, dlsym and syscall. They count where called plainly, as ::f or
  std::f, where their address is taken (&f, &::f), where named through :: or std:: without a call
  (`auto p = ::fopen;`, `using ::open;`), and where used as a value (`return fopen;`, `Use(fopen)`). A member
  (`s.open()`), another namespace's or class's function (`Stream::open`), `struct stat`, a function's own
  declaration (`int open(...)`), a member initializer (`system(other.system)`), std::remove of a range, a
  name inside decltype or sizeof, and the address or value of a variable, parameter or member that the same
  file declares with that name (`&system` of a `const System& system`) are not calls.
- The media, font and network libraries' open-by-path calls and options (FreeType, fontconfig, SDL and its
  image, mixer and font libraries, libpng, libjpeg, Vorbis and Opus files, FluidSynth, libcurl's options that
  name files): called or addressed, also through a bound pointer (`lib->sfload(...)`).
- The standard library's file types (the file streams and buffers, their basic_ templates) and
  std::filesystem, wherever named.
- platform::OpenRegular and OpenRegularAt: they refuse a FIFO but check no folder, so each caller is listed.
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

With --objects BUILD, a second pass reads the undefined symbols of the objects built from src/ (nm -u): a
raw function an object calls (a path call, a thread start, a file stream, std::filesystem) must be one the
first pass found in its source file or in a header, so a call that no text spelling shows (a name pasted
from a macro's arguments) fails too.

Usage: check_raw_files.py [ROOT] [--objects BUILD]   (ROOT defaults to the repository holding this script)
Exits 0 when every raw call is listed, 1 with one line per fault otherwise.
"""

import bisect
import pathlib
import re
import subprocess
import sys

import tree_check

ALLOW_LIST = pathlib.Path("tools") / "raw_file_calls.txt"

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
THREAD_CALLS = {"pthread_create", "thrd_create", "SDL_CreateThread", "SDL_CreateThreadWithStackSize", "async"}
# The libraries' calls and options that open or name a file, however they are reached.
LIBRARY_CALL = re.compile(
    r"FT_(New_Face|Open_Face|Attach_\w+)|Fc\w*(File|Dir|Load|Scan|Cache|Filename|SysRoot)\w*|"
    r"FcConfigParseAndLoad\w*|FcFreeTypeQuery(All)?|SDL_(RWFromFile|RWFromFP|LoadObject|LoadFunction)|"
    r"(SDL|IMG)_(Load|Save)\w*|Mix_Load\w*|TTF_OpenFont\w*|png_init_io|png_image_\w*_(file|stdio)|"
    r"jpeg_stdio_(src|dest)|ov_fopen|ov_open|op_open_file|op_test_file|sfload|"
    r"fluid_\w*(sfload|_add|is_soundfont|is_midifile)\w*|alut\w*File\w*")
CURL_FILE_OPTION = re.compile(
    r"CURLOPT_((PROXY_)?(CAINFO|CAPATH|SSLCERT|SSLKEY|CRLFILE|ISSUERCERT)|COOKIEFILE|COOKIEJAR|NETRC_FILE|HSTS|"
    r"ALTSVC|SSH_KNOWNHOSTS|SSH_PUBLIC_KEYFILE|SSH_PRIVATE_KEYFILE|RANDOM_FILE|EGDSOCKET|UNIX_SOCKET_PATH|"
    r"ABSTRACT_UNIX_SOCKET|DEBUGFILE|STDERR)")
STREAM_TYPE = re.compile(r"(basic_)?w?[io]?fstream|(basic_)?w?filebuf|stdio(_sync)?_filebuf")
OPENERS = {"OpenRegular", "OpenRegularAt"}
THREAD_TYPES = {"thread", "jthread"}
# Words before a name and "(" that leave it a call rather than the name of a function being declared.
EXPRESSION_WORDS = {"return", "co_return", "co_await", "co_yield", "throw", "else", "do", "case", "not", "and",
                    "or", "sizeof", "decltype", "noexcept", "new", "delete"}
TYPE_WORDS = {"struct", "union", "class", "enum"}
EMPLACE = {"emplace_back", "emplace_front", "emplace", "emplace_hint", "try_emplace"}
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
            head = code[head_start:i]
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


def path_family(name):
    """True for a C library or POSIX function of the raw families: a base name or its variants."""
    if EXEC_CALL.fullmatch(name):
        return True
    stem = re.sub(r"2?(64)?$", "", name)
    if stem in PATH_BASES or name in PATH_BASES:
        return True
    at = re.fullmatch(r"(f?)(\w+?)_?at", stem)
    return bool(at) and (at.group(2) in PATH_BASES or at.group(1) + at.group(2) in PATH_BASES)


class Code:
    """One source file's stripped code, with what the check asks about a name at an offset."""

    def __init__(self, code):
        self.code = code
        self.spans = enclosing_functions(code)
        # Names the file declares as variables, parameters or members: `&name` of one is not a function's
        # address (`&system` of a parameter named system).
        declared = re.findall(r"(\w+|[>&*])\s+[&*]*\s*([A-Za-z_]\w*)\s*(?=[;,)=\[]|\{\s*\})", code)
        self.variables = {name for kind, name in declared if kind not in EXPRESSION_WORDS}

    def function_at(self, offset):
        return [name for start, name in self.spans if start <= offset][-1]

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
            return self.word_ending(self.before(i - 1))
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
            start = j - len(self.word_ending(j)) + 1 if self.word_ending(j) else i - 1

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
        """True when the name at start..end reaches the function: called, its address taken, or named
        through a scope (`::f`, `std::f`)."""
        scope = self.qualifier(start)
        if scope == "." and not member_too:
            return False
        if self.char(self.after(end)) == "(":
            return not self.is_declaration(start) and not self.is_member_initializer(start)
        if scope not in (None, "."):
            return not self.unevaluated(start)
        named = self.address_taken(start) or self.bare_value(start, end)
        return named and name not in self.variables and not self.unevaluated(start)

    def bare_value(self, start, end):
        """True for a name used as a value without a call (`auto p = fopen;`, `Use(fopen)`)."""
        i = self.before(start)
        before_ok = self.char(i) in "=(,?:" or self.word_ending(i) == "return"
        return before_ok and self.char(self.after(end)) in ";,)"

    def address_taken(self, start):
        """True for `&name` as an expression (not `Type& name`, not `a && name`)."""
        i = self.before(self.name_start(start))
        if self.char(i) != "&" or self.char(i - 1) == "&":
            return False
        j = self.before(i)
        return self.char(j) in "=(,{?:;!|" or j < 0 or self.word_ending(j) in EXPRESSION_WORDS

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
    if name == "filesystem":
        return "std::filesystem" if scope != "." else None
    if STREAM_TYPE.fullmatch(name):
        return name if scope != "." else None
    if CURL_FILE_OPTION.fullmatch(name):
        return name
    if LIBRARY_CALL.fullmatch(name) and not name.endswith("_RW"):
        return name if code.reaches(name, start, end, member_too=True) else None
    if name in OPENERS:
        return name if scope in (None, "", "platform") and code.reaches(name, start, end, False) else None
    if name in THREAD_CALLS or path_family(name):
        if scope not in (None, "", "std") or code.word_ending(code.before(start)) in TYPE_WORDS:
            return None
        if not code.reaches(name, start, end, member_too=False):
            return None
        if name == "remove" and not one_argument(code.code, code.after(end)):
            return None  # std::remove of a range
        return "std::async" if name == "async" else name
    return None


def any_family(name):
    """True for a name of any raw family, wherever it stands."""
    return bool(path_family(name) or name in THREAD_CALLS or name in OPENERS or name in THREAD_TYPES or
                LIBRARY_CALL.fullmatch(name) or STREAM_TYPE.fullmatch(name) or CURL_FILE_OPTION.fullmatch(name))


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
    return Code(strip_code(text)), splices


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


def matching_entry(allowed, relative, function, call):
    for (place, name, what) in allowed:
        in_place = relative == place or (place.endswith("/") and relative.startswith(place))
        if in_place and name in (function, "*") and what in (call, "*"):
            return (place, name, what)
    return None


def found_sites(root):
    """(faults, {relative source: [(line, function, call)]}) of every source file under ROOT/src."""
    paths, faults = tree_check.source_files(root)
    sources = [(path, *read_code(path)) for path in paths]
    containers = set()  # variables holding threads or containers of them, found by a first pass
    for _, code, _ in sources:
        raw_calls(code, containers)
    found = {path.relative_to(root).as_posix(): sites(code, splices, containers)
             for path, code, splices in sources}
    return faults, found


# Symbols of the C++ library that stand for a raw family in an object.
SYMBOL_FAMILIES = (("6thread15_M_start_thread", "thread"), ("basic_ifstream", "stream"),
                   ("basic_ofstream", "stream"), ("basic_fstream", "stream"), ("basic_filebuf", "stream"),
                   ("St10filesystem", "std::filesystem"))


def family_of(call):
    """The name under which a call and the symbols it compiles to meet (fopen64, __open_2: open)."""
    if call in ("std::thread", "std::jthread", "std::async", "pthread_create", "thrd_create"):
        return "thread"
    if STREAM_TYPE.fullmatch(call):
        return "stream"
    return re.sub(r"^__|(_2|_chk)$|64$", "", re.sub(r"^__|(_2|_chk)$", "", call))


def object_families(build):
    """{relative source: families of the raw symbols its object leaves undefined}, from `nm -u`."""
    objects = sorted(pathlib.Path(build).glob("CMakeFiles/*.dir/src/**/*.o"))
    out = {}
    for start in range(0, len(objects), 200):
        batch = [str(o) for o in objects[start:start + 200]]
        listing = subprocess.run(["nm", "-A", "-u", "--no-demangle"] + batch, capture_output=True, text=True).stdout
        for line in listing.splitlines():
            where, _, rest = line.partition(": ")
            symbol = rest.split()[-1].split("@")[0] if rest.split() else ""
            source = "src/" + where.split(".dir/src/", 1)[-1][:-len(".o")]
            family = next((f for part, f in SYMBOL_FAMILIES if part in symbol), None)
            if not family and not symbol.startswith("_Z"):
                name = family_of(symbol)
                family = name if path_family(name) or name in THREAD_CALLS else None
                family = "thread" if name in THREAD_CALLS else family
            if family:
                out.setdefault(source, set()).add(family)
    return out


def object_faults(root, build, found):
    """Raw symbols of an object whose source shows no such call (nor does any header)."""
    in_headers = {family_of(call) for source, calls in found.items() if not source.endswith((".c", ".cc", ".cpp"))
                  for _, _, call in calls}
    faults = []
    for source, families in sorted(object_families(build).items()):
        if not (pathlib.Path(root) / source).exists():
            continue  # an object left from a source that is gone
        shown = {family_of(call) for _, _, call in found.get(source, [])} | in_headers
        for family in sorted(families - shown):
            faults.append(f"{source}: its object calls {family}, which no line of the source shows")
    return faults


def check(root, build=None):
    root = pathlib.Path(root)
    allowed, faults = read_allow_list(root / ALLOW_LIST)
    unread, found = found_sites(root)
    faults += unread
    used = set()
    for relative, calls in found.items():
        for line, function, call in calls:
            entry = matching_entry(allowed, relative, function, call)
            if entry:
                used.add(entry)
            else:
                faults.append(f"{relative}:{line}: raw call {call} in {function}, not in {ALLOW_LIST}")
    for entry, number in allowed.items():
        if entry not in used:
            faults.append(f"{ALLOW_LIST}:{number}: no raw call {entry[2]} in {entry[0]} {entry[1]} any more")
    if build:
        faults += object_faults(root, build, found)
    return faults


def main(argv):
    build = None
    if "--objects" in argv:
        at = argv.index("--objects")
        build, argv = argv[at + 1], argv[:at] + argv[at + 2:]
    return tree_check.run(argv, lambda root: check(root, build), "raw call check",
                          "open game files through OpenContained and start threads through platform::StartThread, "
                          f"or list the site with its reason in {ALLOW_LIST}",
                          "every raw call is at a listed site")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
