"""What the tree checks share: the source files they read, and running a check with its report."""

import os
import pathlib
import sys

# Every kind of file the compiler reads: sources, headers and included fragments (.inc, .inl, ...).
SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".hxx", ".h++", ".inc", ".inl", ".ipp", ".tcc", ".tpp", ".c", ".cc",
                   ".cpp", ".cxx", ".c++"}
# What else may lie under src/: notes and build files, which no check reads.
OTHER_SUFFIXES = {".md", ".txt", ".cmake"}


def source_files(root):
    """(sorted source files under ROOT/src, faults): a file of any other kind is a fault, so that no source
    can hide from the checks behind a suffix they do not read."""
    files, faults = [], []
    for path in sorted((pathlib.Path(root) / "src").rglob("*")):
        if not path.is_file():
            continue
        if path.suffix in SOURCE_SUFFIXES:
            files.append(path)
        elif path.suffix not in OTHER_SUFFIXES:
            faults.append(f"{path.relative_to(root).as_posix()}: a file the tree checks do not read; give a "
                          "source its usual suffix")
    return files, faults


def run(argv, check, name, fault_hint, pass_text):
    """Runs check(ROOT) on argv's ROOT (default: this repository), prints each fault and a summary line.
    Returns the exit status: 0 without faults, 1 otherwise."""
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{name}: {len(faults)} fault(s); {fault_hint}")
        return 1
    print(f"{name}: {pass_text}")
    return 0


def answer_as_module(argv, users):
    """What a module of the tools says when it is started as a program: -h and --help get a line naming the
    tools it belongs to on standard output (status 0); any other words the same on standard error (status 2)."""
    line = f"{os.path.basename(argv[0])} is a module of {users}, not a program: its usage is theirs."
    if argv[1:] in (["-h"], ["--help"]):
        print(line)
        return 0
    print(line, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(answer_as_module(sys.argv, "tools/check_layers.py and tools/check_raw_files.py"))
