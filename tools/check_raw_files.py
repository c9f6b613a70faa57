#!/usr/bin/env python3
"""Checks that the runtime's sources under src/ reach the file system only at allowed sites: every call of a
raw file-system function (open, fopen, opendir, stat, rename, unlink, mkdir, std::filesystem, the file streams
and the media libraries' open-by-path calls) must be listed in tools/raw_file_calls.txt by file, enclosing
function and call, each with its reason. Every other open goes through the checked openers
(platform::OpenRegular, OpenContained), so a FIFO or a link out of the game folder cannot come back through a
new call. A listed site that no longer exists fails too, so the list stays exact.

Usage: check_raw_files.py [ROOT]   (ROOT defaults to the repository holding this script)
Exits 0 when every raw call is listed, 1 with one line per fault otherwise.
"""

import pathlib
import re
import sys

import tree_check
from tree_check import SOURCE_SUFFIXES

ALLOW_LIST = pathlib.Path("tools") / "raw_file_calls.txt"

# C library and POSIX calls that take a path (or list a folder), called plainly, as ::f or std::f.
PATH_CALLS = (
    "open|open64|openat|openat2|creat|fopen|freopen|opendir|fdopendir|scandir|stat|lstat|fstatat|statx|access|"
    "faccessat|realpath|rename|renameat|renameat2|link|linkat|symlink|symlinkat|unlink|unlinkat|remove|rmdir|"
    "mkdir|mkdirat|mkstemp|mkostemp|mkdtemp|truncate"
)
PLAIN_CALL = re.compile(r"(?<![\w.>:])(?:std::|::)?(" + PATH_CALLS + r")\s*\(")
# The media and font libraries' open-by-path calls, however they are reached (FluidSynth's through a bound
# pointer), and the standard library's file types.
LIBRARY_CALL = re.compile(
    r"\b(FcConfigAppFontAddFile|FcConfigAppFontAddDir|FT_New_Face|FT_Attach_File|png_init_io|jpeg_stdio_src|"
    r"jpeg_stdio_dest|ov_fopen|op_open_file|op_test_file|SDL_RWFromFile|SDL_LoadFile|SDL_LoadBMP|SDL_LoadWAV|"
    r"IMG_Load|Mix_LoadWAV|Mix_LoadMUS|TTF_OpenFont|sfload)\s*\(")
LIBRARY_TYPE = re.compile(r"\b(std::filesystem|ifstream|ofstream|fstream)\b")
INCLUDE_LINE = re.compile(r"^[ \t]*#[ \t]*include[^\n]*", re.MULTILINE)
SCOPE_WORD = re.compile(r"\b(namespace|class|struct|union|enum|extern)\b")
NAME_BEFORE_PAREN = re.compile(r"((?:[A-Za-z_]\w*\s*::\s*)*~?[A-Za-z_]\w*)\s*$")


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


def raw_calls(code):
    """(offset, call) of every raw file-system call in the stripped code."""
    found = []
    for match in PLAIN_CALL.finditer(code):
        if match.group(1) != "remove" or one_argument(code, match.end() - 1):
            found.append((match.start(1), match.group(1)))
    found += [(m.start(1), m.group(1)) for m in LIBRARY_CALL.finditer(code)]
    found += [(m.start(1), m.group(1)) for m in LIBRARY_TYPE.finditer(code)]
    return sorted(found)


def sites(path, relative):
    """(line, function, call) of each raw call in one source file."""
    code = strip_code(path.read_text(errors="replace"))
    spans = enclosing_functions(code)
    out = []
    for offset, call in raw_calls(code):
        name = [name for start, name in spans if start <= offset][-1]
        out.append((code.count("\n", 0, offset) + 1, name, call))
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


def check(root):
    root = pathlib.Path(root)
    allowed, faults = read_allow_list(root / ALLOW_LIST)
    used = set()
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES:
            continue
        relative = path.relative_to(root).as_posix()
        for line, function, call in sites(path, relative):
            entry = matching_entry(allowed, relative, function, call)
            if entry:
                used.add(entry)
            else:
                faults.append(f"{relative}:{line}: raw file call {call} in {function}, not in {ALLOW_LIST}")
    for entry, number in allowed.items():
        if entry not in used:
            faults.append(f"{ALLOW_LIST}:{number}: no raw call {entry[2]} in {entry[0]} {entry[1]} any more")
    return faults


def main(argv):
    return tree_check.run(argv, check, "raw file call check",
                          "open game files through platform::OpenRegular or OpenContained, or list the site "
                          f"with its reason in {ALLOW_LIST}",
                          "every raw file-system call is at a listed site")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
