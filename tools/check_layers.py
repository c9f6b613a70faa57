#!/usr/bin/env python3
"""Checks that every library folder under src/ includes only its own headers and those of the libraries
declared below it in cmake/layers.txt, that none includes the tests' own code (tests/support, GoogleTest),
and that the declarations themselves form a chain without cycles.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)
Exits 0 when the tree keeps its layers, 1 with one line per fault otherwise, and 2 when ROOT holds no
cmake/layers.txt. -h or --help prints this text.
"""

import pathlib
import re
import sys

import tree_check

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"')
# Headers that only the tests' programs may include: their support library and GoogleTest.
TEST_INCLUDE = re.compile(r'^\s*#\s*include\s+("support/[^"]+"|<(gtest|gmock)/[^>]+>)')


def read_layers(path):
    """Returns ({name: direct dependencies}, faults); each library may name only libraries declared before it."""
    layers, faults = {}, []
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        name, sep, deps = line.partition(":")
        name, deps = name.strip(), deps.split()
        if not sep or not name:
            faults.append(f"{path}:{number}: expected 'name: dependencies'")
            continue
        if name in layers:
            faults.append(f"{path}:{number}: {name} is declared twice")
        for dep in deps:
            if dep not in layers:
                faults.append(f"{path}:{number}: {name} builds on {dep}, which is not declared above it")
        layers[name] = [d for d in deps if d in layers]
    return layers, faults


def below(layers):
    """Every library's transitive dependencies."""
    closure = {}
    for name, deps in layers.items():  # declaration order: dependencies come first
        reach = set(deps)
        for dep in deps:
            reach |= closure[dep]
        closure[name] = reach
    return closure


def line_fault(line, name, allowed, layers):
    """What is wrong with one line of library `name`'s sources, or None."""
    test_match = TEST_INCLUDE.match(line)
    if test_match:
        return f"{name} includes {test_match.group(1)}, which only tests may include"
    match = INCLUDE.match(line)
    if not match or match.group(1) not in layers or match.group(1) in allowed:
        return None
    return f"{name} includes {line.split(chr(34))[1]}, and {match.group(1)} is not below {name}"


def check(root):
    root = pathlib.Path(root)
    layers, faults = read_layers(root / "cmake" / "layers.txt")
    closure = below(layers)
    src = root / "src"
    sources, unread = tree_check.source_files(root)
    faults += unread
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        if folder.name not in layers:
            faults.append(f"src/{folder.name}: folder not declared in cmake/layers.txt")
            continue
        allowed = closure[folder.name] | {folder.name}
        for path in (p for p in sources if folder in p.parents):
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                fault = line_fault(line, folder.name, allowed, layers)
                if fault:
                    faults.append(f"{path.relative_to(root)}:{number}: {fault}")
    return faults


def main(argv):
    words = argv[1:]
    if words[:1] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    if len(words) > 1 or any(word.startswith("-") for word in words):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(words[0] if words else pathlib.Path(__file__).resolve().parent.parent)
    if not (root / "cmake" / "layers.txt").is_file():
        print(f"check_layers.py: {root} holds no cmake/layers.txt: name the repository's folder", file=sys.stderr)
        return 2
    return tree_check.run(argv, check, "layer check", "the order is cmake/layers.txt",
                          "every include stays within its layer or below")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
