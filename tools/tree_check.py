"""What the tree checks share: the source files they read, and running a check with its report."""

import pathlib

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}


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
