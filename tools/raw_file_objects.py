"""The object pass of the raw call check: the build's manifest of each checked target's objects, sources and
links; the symbols each object leaves undefined or defines (nm, c++filt); the C names in an object's read-only
data (the names a loader may look up); and where an object refers to a raw symbol, found through each object's
relocations and attributed to a source line through its line information (the objects must be built with -g;
RelWithDebInfo and Debug builds are).

A reference in code is attributed to the innermost inlined frame that lies under ROOT/src (a raw call inlined
from a system header, such as the checked open wrapper, lands on the source line that called it). A reference
with no such frame (inside a library template instance) is attributed to the code that refers to the function
or table holding it, in turn; a reference from a table at namespace scope is attributed to its object's source
file outside any function. A raw function inlined there (OpenRegular around OpenRegularAt) is passed over:
the reference counts as its call, on the line that inlined it."""

import collections
import concurrent.futures
import pathlib
import re
import shlex
import struct
import subprocess
import sys

WORKERS = 4  # the binutils runs at once
# A reference to a symbol from `section` at `offset`; `target` is where a section symbol's reference points.
Reference = collections.namedtuple("Reference", "section offset symbol target")
# A raw reference placed: the symbol, the file under ROOT and its line (None: outside any function).
# `call`: the raw function inlined there that made the reference (OpenRegular around OpenRegularAt), or None.
Placed = collections.namedtuple("Placed", "object_source symbol file line call")
Symbol = collections.namedtuple("Symbol", "name section start end")

RELOCATION = re.compile(r"^([0-9a-f]+)\s+[0-9a-f]+\s+(\S+)\s+[0-9a-f]+\s+(\S+)\s+([+-])\s+([0-9a-f]+)\s*$")
SYMBOL = re.compile(r"^\s*\d+:\s+([0-9a-f]+)\s+(0x[0-9a-f]+|\d+)\s+(FUNC|OBJECT)\s+\S+\s+\S+\s+(\d+)\s+(\S+)")
SECTION = re.compile(r"^\s*\[\s*(\d+)\]\s+(\S+)\s+\S+\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+([A-Z]*)\s")
LIBRARY_FUNCTION = re.compile(r"(std|__gnu_cxx|__cxxabiv1)::")
FRAME = re.compile(r"^(.*):(\d+|\?)( \(discriminator \d+\))?$")
SKIPPED_RELOCATIONS = re.compile(r"\.rela?\.(debug|eh_frame|note)")


def run(command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


class ObjectFile:
    """One object's sections, function and table symbols and references, read with readelf."""

    def __init__(self, path, root, source, inlined_call=lambda function: None):
        self.path, self.root, self.source = path, pathlib.Path(root), source
        self.inlined_call = inlined_call  # the call a function stands for when it is inlined, or None
        self.executable, self.names, self.symbols, self.references = {}, {}, [], []
        self.frames = {}
        section = None
        for line in run(["readelf", "-W", "-S", "-s", "-r", str(path)]).splitlines():
            if line.startswith("Relocation section"):
                name = line.split("'")[1]
                section = None if SKIPPED_RELOCATIONS.match(name) else re.sub(r"^\.rela?", "", name)
            elif (match := SECTION.match(line)):
                self.names[match.group(1)] = match.group(2)
                self.executable[match.group(2)] = "X" in match.group(3)
            elif (match := SYMBOL.match(line)) and match.group(4) in self.names:
                start = int(match.group(1), 16)
                self.symbols.append(Symbol(match.group(5), self.names[match.group(4)], start,
                                           start + int(match.group(2), 0)))
            elif section and (match := RELOCATION.match(line)):
                addend = int(match.group(5), 16) * (-1 if match.group(4) == "-" else 1)
                pc_relative = "PC" in match.group(2) or "PLT" in match.group(2)
                self.references.append(Reference(section, int(match.group(1), 16), match.group(3),
                                                 addend + (4 if pc_relative else 0)))

    def place(self, symbols):
        """(Placed of each reference to one of `symbols`, the symbols of references that lead to no line)."""
        raw = [r for r in self.references if r.symbol in symbols]
        self.read_frames(raw)
        placed, lost = [], set()
        for r in raw:
            origins = self.origins(r, set())
            placed += [Placed(self.source, r.symbol, *origin) for origin in origins]
            if not origins:
                lost.add(r.symbol)
        return placed, lost

    def origins(self, reference, seen):
        """(file, line) where a reference is made: its own source frame, or those of the code that refers
        to what holds it."""
        key = (reference.section, reference.offset)
        if key in seen:
            return []
        seen.add(key)
        frame = self.frames.get(key)
        if frame:
            return [frame]
        holders = [s for s in self.symbols if s.section == reference.section and
                   s.start <= reference.offset < max(s.end, s.start + 1)]
        if not self.executable.get(reference.section) and not any(h.name.startswith("_ZZ") for h in holders):
            return [(self.source, None, None)]  # a table at namespace scope
        names = {h.name for h in holders}
        users = [r for r in self.references if r.symbol in names or
                 r.symbol == reference.section and any(h.start <= r.target < h.end for h in holders)]
        self.read_frames(users)
        return [origin for user in users for origin in self.origins(user, seen)]

    def read_frames(self, references):
        """Reads the innermost frame under ROOT/src of each code reference (addr2line, one run a section). A
        frame of the standard library's own functions is passed over: the line table can give an inlined
        library function a line of the source that inlined it."""
        wanted = collections.defaultdict(set)
        for r in references:
            if self.executable.get(r.section) and (r.section, r.offset) not in self.frames:
                wanted[r.section].add(r.offset)
        for section, offsets in wanted.items():
            listing = run(["addr2line", "-a", "-i", "-f", "-C", "-e", str(self.path), "-j", section] +
                          [hex(o) for o in sorted(offsets)])
            chains, function = {}, None
            for line in listing.splitlines():
                if line.startswith("0x") and function is None:
                    chain = chains.setdefault(int(line, 16), [])
                elif function is None:
                    function = line
                else:
                    chain.append((function, FRAME.match(line)))
                    function = None
            for offset, chain in chains.items():
                self.frames[(section, offset)] = self.frame(chain)

    def frame(self, chain):
        """(file, line, call) of the innermost frame under ROOT/src of an inlined chain (innermost first), or
        None. An inlined raw function (OpenRegular) is passed over: its call counts where it was inlined. A frame
        named as the outermost function is that function's own code (addr2line can give an inlined frame the
        name of the function it was inlined into), never a call of it."""
        inlined = None
        for depth, (function, match) in enumerate(chain):
            own_code = depth == len(chain) - 1 or function == chain[-1][0]
            call = None if own_code else self.inlined_call(function)
            if call:
                inlined = inlined or call
                continue
            library = LIBRARY_FUNCTION.match(function)
            file = match and not library and match.group(2) != "?" and self.under_src(match.group(1))
            if file:
                return (file, int(match.group(2)), inlined)
        return None

    def under_src(self, path):
        """The path relative to ROOT of a source file under ROOT/src that `path` names, or None."""
        parts = pathlib.PurePosixPath(path).parts
        for i, part in enumerate(parts):
            relative = "/".join(parts[i:])
            if part == "src" and (self.root / relative).is_file():
                return relative
        return None


MANIFEST = "raw_file_manifest.txt"
# One target of the manifest: its sources (absolute), objects, the libraries and options it links ("link"
# lines, and each word of a "link-flags" line), the other built targets it links and those it may link.
Target = collections.namedtuple("Target", "name sources objects links target_links may_link")
# A symbol of an object: its name as c++filt prints it, whether a project object defines it (`own`) and
# whether this one does.
Use = collections.namedtuple("Use", "symbol name own defines")


def read_manifest(build):
    """{target name: Target} from BUILD/raw_file_manifest.txt (tools/raw_file_manifest.cmake), or None."""
    path = pathlib.Path(build) / MANIFEST
    if not path.is_file():
        return None
    targets, current, folder = {}, None, pathlib.Path(build)
    for line in path.read_text().splitlines():
        kind, _, value = line.partition(" ")
        if kind == "target":
            current = targets[value] = Target(value, [], [], [], [], [])
        elif kind == "dir":
            folder = pathlib.Path(value)
        elif not value or current is None:
            continue
        elif kind == "source" and str(folder / value) not in current.sources:
            current.sources.append(str(folder / value))
        elif kind == "object":
            current.objects.append(str(pathlib.Path(build) / value))
        elif kind == "link":
            current.links.append(value)
        elif kind == "link-flags":
            current.links.extend(shlex.split(value))
        elif kind == "target-link":
            current.target_links.append(value)
        elif kind == "may-link":
            current.may_link.append(value)
    return targets


def object_source(target, path, root):
    """The source an object of `target` is built from, relative to ROOT where it lies there (CMake names the
    object after the source: CMakeFiles/zere_net.dir/src/net/a.cpp.o, or __/ for each ".." it climbs)."""
    tail = path.split(f"/{target.name}.dir/", 1)[-1][:-len(".o")]
    tail = "/".join(part for part in tail.split("/") if part not in ("__", "."))
    return relative_to_root(next((s for s in target.sources if s.endswith("/" + tail) or s == tail), path), root)


def relative_to_root(path, root):
    """A path relative to ROOT where it lies there, else as it is."""
    try:
        return pathlib.Path(path).resolve().relative_to(pathlib.Path(root).resolve()).as_posix()
    except ValueError:
        return str(path)


def symbol_tables(objects):
    """({object: its undefined symbols and the global ones it defines, as {symbol: defined}}, the global
    symbols some object defines), from `nm`."""
    tables = {str(o): {} for o in objects}
    batches = [["nm", "-A", "-P", "--no-demangle"] + [str(o) for o in objects[start:start + 100]]
               for start in range(0, len(objects), 100)]
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        listings = list(pool.map(run, batches))
    defined = set()
    for listing in listings:
        for line in listing.splitlines():
            where, _, rest = line.rpartition(": ")
            fields = rest.split()
            if len(fields) < 2 or where not in tables:
                continue
            symbol, kind = fields[0].split("@")[0], fields[1]
            if kind in "Uwv":
                tables[where].setdefault(symbol, False)
            elif kind.isupper() or kind in "ui":
                tables[where][symbol] = True
                defined.add(symbol)
    return tables, defined


def demangled(symbols):
    """{symbol: its name as c++filt prints it} (a C name stays as it is)."""
    symbols = sorted(symbols)
    out = subprocess.run(["c++filt"], input="\n".join(symbols) + "\n", capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(symbols, out)) if len(out) == len(symbols) else {s: s for s in symbols}


def object_uses(objects):
    """{object: [Use of each symbol it leaves undefined, and of each global one it defines]}."""
    tables, defined = symbol_tables(objects)
    names = demangled(set().union(*tables.values()) if tables else set())
    return {o: [Use(s, names[s], s in defined, table[s]) for s in sorted(table)] for o, table in tables.items()}


# ELF64, little-endian: where the section headers lie, a section header, a symbol.
ELF_HEAD = struct.Struct("<40xQ10xHHH")
SECTION_HEAD = struct.Struct("<IIQQQQIIQQ")
ELF_SYMBOL = struct.Struct("<IBBHQQ")
SHT_PROGBITS, SHT_SYMTAB, SHF_WRITE, SHF_EXECINSTR, STT_OBJECT = 1, 2, 1, 4, 1
C_NAME = re.compile(rb"[A-Za-z_]\w*")
SANITIZER_NAMES = re.compile(r"\.rodata\.str1\.\d+")  # where AddressSanitizer keeps the names of globals
ElfSection = collections.namedtuple("ElfSection", "name kind flags body")
ElfSymbol = collections.namedtuple("ElfSymbol", "name kind section start")


class ElfObject:
    """An object's sections and symbols, read from its bytes."""

    def __init__(self, path):
        self.data = pathlib.Path(path).read_bytes()
        if self.data[:6] != b"\x7fELF\x02\x01":
            raise ValueError(f"{path}: not a 64-bit little-endian ELF object")
        offset, size, count, names = ELF_HEAD.unpack_from(self.data)
        heads = [SECTION_HEAD.unpack_from(self.data, offset + i * size) for i in range(count)]
        self.sections = [ElfSection(self.text(heads[names][4], h[0]), h[1], h[2], self.data[h[4]:h[4] + h[5]])
                         for h in heads]
        self.symbols = []
        for h in heads:
            if h[1] == SHT_SYMTAB:
                for at in range(h[4], h[4] + h[5], ELF_SYMBOL.size):
                    name, info, _, section, value, _ = ELF_SYMBOL.unpack_from(self.data, at)
                    self.symbols.append(ElfSymbol(self.text(heads[h[6]][4], name), info & 0xF, section, value))

    def text(self, table, at):
        """The NUL-ended text at `at` in the string table that starts at byte `table`."""
        start = table + at
        return self.data[start:self.data.index(b"\0", start)].decode(errors="replace")


def read_only_names(path):
    """The strings of an object's read-only data (every .rodata section, of strings or not) that spell a C name:
    the names a loader may look up, held by a literal or by an array (`const char k[] = "execl"`). A type's name
    (typeinfo name for ...) is passed over, and so, in an object built with AddressSanitizer, are the names of
    the object's own variables in the plain string sections, where the sanitizer keeps them to name them in its
    reports (it moves the code's literals to .rodata)."""
    elf = ElfObject(path)
    type_names = {(s.section, s.start) for s in elf.symbols if s.name.startswith("_ZTS")}
    variables = set()
    if any(s.name.startswith("__asan_") for s in elf.symbols):
        defined = [s.name for s in elf.symbols if s.kind == STT_OBJECT]
        variables = set(defined) | {name.split("::")[-1] for name in demangled(defined).values()}
    found = set()
    for index, section in enumerate(elf.sections):
        if section.kind != SHT_PROGBITS or section.flags & (SHF_WRITE | SHF_EXECINSTR) or \
                not section.name.startswith(".rodata"):
            continue
        passed = variables if SANITIZER_NAMES.fullmatch(section.name) else set()
        at = 0
        for piece in section.body.split(b"\0")[:-1]:
            if C_NAME.fullmatch(piece) and (index, at) not in type_names and piece.decode() not in passed:
                found.add(piece.decode())
            at += len(piece) + 1
    return found


def place_references(root, jobs, inlined_call):
    """Placed of each reference, and (object source, symbol) of those that lead to no line, for `jobs`: a list
    of (object path, object source, symbols). `inlined_call` names the raw call an inlined function stands for."""
    def place(job):
        path, source, symbols = job
        found, unplaced = ObjectFile(path, root, source, inlined_call).place(set(symbols))
        return found, [(source, s) for s in sorted(unplaced)]

    placed, lost = [], []
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        for found, unplaced in pool.map(place, jobs):
            placed += found
            lost += unplaced
    return placed, lost


if __name__ == "__main__":
    import tree_check

    sys.exit(tree_check.answer_as_module(sys.argv, "tools/check_raw_files.py"))
