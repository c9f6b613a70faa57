"""The object pass of the raw call check: where the objects built from src/ refer to a raw symbol, found through
each object's relocations and attributed to a source line through its line information (the objects must be
built with -g; RelWithDebInfo and Debug builds are).

A reference in code is attributed to the innermost inlined frame that lies under ROOT/src (a raw call inlined
from a system header, such as the checked open wrapper, lands on the source line that called it). A reference
with no such frame (inside a library template instance) is attributed to the code that refers to the function
or table holding it, in turn; a reference from a table at namespace scope is attributed to its object's source
file outside any function."""

import collections
import concurrent.futures
import pathlib
import re
import subprocess

WORKERS = 4  # the binutils runs at once
# A reference to a symbol from `section` at `offset`; `target` is where a section symbol's reference points.
Reference = collections.namedtuple("Reference", "section offset symbol target")
# A raw reference placed: the symbol, the file under ROOT and its line (None: outside any function).
Placed = collections.namedtuple("Placed", "object_source symbol file line")
Symbol = collections.namedtuple("Symbol", "name section start end")

RELOCATION = re.compile(r"^([0-9a-f]+)\s+[0-9a-f]+\s+(\S+)\s+[0-9a-f]+\s+(\S+)\s+([+-])\s+([0-9a-f]+)\s*$")
SYMBOL = re.compile(r"^\s*\d+:\s+([0-9a-f]+)\s+(0x[0-9a-f]+|\d+)\s+(FUNC|OBJECT)\s+\S+\s+\S+\s+(\d+)\s+(\S+)")
SECTION = re.compile(r"^\s*\[\s*(\d+)\]\s+(\S+)\s+\S+\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+([A-Z]*)\s")
LIBRARY_FUNCTION = re.compile(r"(std|__gnu_cxx|__cxxabiv1)::")
FRAME = re.compile(r"^(.*):(\d+|\?)( \(discriminator \d+\))?$")
SKIPPED_RELOCATIONS = re.compile(r"\.rela?\.(debug|eh_frame|note)")


def run(command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def undefined_raw_symbols(objects, is_raw):
    """{object: raw symbols it leaves undefined}, from `nm -u` (objects that refer to none are left out)."""
    out = {}
    batches = [["nm", "-A", "-u", "--no-demangle"] + [str(o) for o in objects[start:start + 100]]
               for start in range(0, len(objects), 100)]
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        listings = list(pool.map(run, batches))
    for listing in listings:
        for line in listing.splitlines():
            where, _, rest = line.partition(": ")
            symbol = rest.split()[-1].split("@")[0] if rest.split() else ""
            if is_raw(symbol):
                out.setdefault(where, set()).add(symbol)
    return out


class ObjectFile:
    """One object's sections, function and table symbols and references, read with readelf."""

    def __init__(self, path, root, source):
        self.path, self.root, self.source = path, pathlib.Path(root), source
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
            placed += [Placed(self.source, r.symbol, file, line) for file, line in origins]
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
            return [(self.source, None)]  # a table at namespace scope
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
            offset, function = None, None
            for line in listing.splitlines():
                if line.startswith("0x") and function is None:
                    offset = int(line, 16)
                    self.frames[(section, offset)] = None
                elif function is None:
                    function = line
                else:
                    match, library = FRAME.match(line), LIBRARY_FUNCTION.match(function)
                    file = match and not library and match.group(2) != "?" and self.under_src(match.group(1))
                    if file and self.frames[(section, offset)] is None:
                        self.frames[(section, offset)] = (file, int(match.group(2)))
                    function = None

    def under_src(self, path):
        """The path relative to ROOT of a source file under ROOT/src that `path` names, or None."""
        parts = pathlib.PurePosixPath(path).parts
        for i, part in enumerate(parts):
            relative = "/".join(parts[i:])
            if part == "src" and (self.root / relative).is_file():
                return relative
        return None


def objects_in(build):
    """The objects built from src/ under BUILD (CMake's CMakeFiles/<target>.dir/src/...)."""
    return sorted(pathlib.Path(build).glob("CMakeFiles/*.dir/src/**/*.o"))


def placed_references(root, build, is_raw):
    """Placed of every raw reference of the objects built from ROOT/src under BUILD, and the raw symbols that
    could not be placed as (object source, symbol)."""
    def place(item):
        path, symbols = item
        source = "src/" + path.split(".dir/src/", 1)[-1][:-len(".o")]
        if not (pathlib.Path(root) / source).exists():
            return [], []  # an object left from a source that is gone
        found, unplaced = ObjectFile(path, root, source).place(symbols)
        return found, [(source, s) for s in sorted(unplaced)]

    placed, lost = [], []
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        for found, unplaced in pool.map(place, sorted(undefined_raw_symbols(objects_in(build), is_raw).items())):
            placed += found
            lost += unplaced
    return placed, lost
