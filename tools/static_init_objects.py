"""The static initialisers of the project's objects that allocate: the functions an object runs before main
(GCC names them _GLOBAL__sub_I_...) are followed through every call (a PLT32 relocation: calls and tail calls,
never an address taken) into the functions the project's objects define, and one that reaches operator new,
malloc's family or a std::string member that makes its buffer is reported with the chain of calls. Memory
refused there would end the program before main's handler is in place."""

import collections
import concurrent.futures
import re

import raw_file_objects

ALLOCATORS = {"_Znwm", "_Znam", "_ZnwmRKSt9nothrow_t", "_ZnamRKSt9nothrow_t", "_ZnwmSt11align_val_t",
              "_ZnamSt11align_val_t", "_ZnwmSt11align_val_tRKSt9nothrow_t", "_ZnamSt11align_val_tRKSt9nothrow_t",
              "malloc", "calloc", "realloc", "strdup", "strndup", "aligned_alloc", "posix_memalign", "memalign"}
# The std::string members the library defines that make or grow a buffer (a std::string's other work is
# inlined into the project's objects, where the calls are followed).
STRING_ALLOCATOR = re.compile(r"^_ZNSt7__cxx1112basic_string.*(_M_create|_M_mutate|_M_replace|_M_append|_M_assign|"
                              r"7reserve|12_M_construct)")
INITIALISER = "_GLOBAL__sub_I_"
CALL = re.compile(r"^([0-9a-f]+)\s+[0-9a-f]+\s+R_X86_64_PLT32\s+[0-9a-f]+\s+(\S+)\s+([+-])\s+([0-9a-f]+)\s*$")
# A function of one object: (object path, its symbol name).
Node = collections.namedtuple("Node", "path name")


def allocates(symbol):
    return symbol in ALLOCATORS or bool(STRING_ALLOCATOR.match(symbol))


class CallGraph:
    """One object's functions and the calls each makes, read with readelf."""

    def __init__(self, path):
        self.path, self.functions, self.calls = path, [], collections.defaultdict(list)
        names, section, calls = {}, None, []
        for line in raw_file_objects.run(["readelf", "-W", "-S", "-s", "-r", str(path)]).splitlines():
            if line.startswith("Relocation section"):
                section = re.sub(r"^\.rela?", "", line.split("'")[1])
            elif (match := raw_file_objects.SECTION.match(line)):
                names[match.group(1)] = match.group(2)
            elif (match := raw_file_objects.SYMBOL.match(line)) and match.group(3) == "FUNC" and \
                    match.group(4) in names:
                start = int(match.group(1), 16)
                self.functions.append(raw_file_objects.Symbol(match.group(5), names[match.group(4)], start,
                                                              start + int(match.group(2), 0)))
            elif section and (match := CALL.match(line)):
                addend = int(match.group(4), 16) * (-1 if match.group(3) == "-" else 1)
                calls.append((section, int(match.group(1), 16), match.group(2), addend + 4))
        self.by_name = {f.name: (f.section, f.start) for f in self.functions}
        for section, offset, symbol, target in calls:
            caller = self.function_at(section, offset)
            if caller:
                callee = self.function_at(symbol, target)  # a call through a section symbol: a local function
                self.calls[(caller.section, caller.start)].append(callee.name if callee else symbol)

    def function_at(self, section, offset):
        return next((f for f in self.functions if f.section == section and f.start <= offset < f.end), None)

    def calls_of(self, name):
        """The calls the function of that name makes (one of a constructor's aliases names the same code)."""
        return self.calls.get(self.by_name.get(name), [])


def allocating_initialisers(objects):
    """[(object path, the chain of symbol names from a static initialiser to what allocates)] of `objects`."""
    with concurrent.futures.ThreadPoolExecutor(raw_file_objects.WORKERS) as pool:
        graphs = list(pool.map(CallGraph, objects))
    defined = {}
    for graph in graphs:
        for function in graph.functions:
            defined.setdefault(function.name, graph)
    found = []
    for graph in graphs:
        for function in graph.functions:
            if function.name.startswith(INITIALISER):
                chain = reaches_allocation(Node(graph.path, function.name), graph, defined)
                if chain:
                    found.append((graph.path, chain))
    return found


def reaches_allocation(start, graph, defined):
    """The chain of calls from `start` to an allocation, or None (depth first, each function once)."""
    stack, seen = [(start, graph, [start.name])], {start}
    while stack:
        node, in_graph, chain = stack.pop()
        for callee in in_graph.calls_of(node.name):
            if allocates(callee):
                return chain + [callee]
            owner = in_graph if callee in in_graph.by_name else defined.get(callee)
            if owner and Node(owner.path, callee) not in seen:
                seen.add(Node(owner.path, callee))
                stack.append((Node(owner.path, callee), owner, chain + [callee]))
    return None
