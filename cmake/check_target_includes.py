#!/usr/bin/env python3
"""Checks the build's targets against what their files include.

Reads the target list that cmake/TargetIncludes.cmake writes at configure time (name, type,
source folder, sources, links, public links) and fails when
  - a file of a target includes a header owned by a library target that the target neither is
    nor links (directly, or through the public links of what it links), or
  - the links between the project's own targets form a cycle.

A library target owns the files below its source folder, less the sub-folders of other library
targets; where several library targets share a folder, each checks its own sources only. A
header listed in a target's header file set belongs to that target wherever it lies, and such a
target claims no folder. Headers that no target owns (test helpers, say) are followed: what they include counts
for the target that includes them.

    check_target_includes.py TARGET_LIST SOURCE_ROOT
    check_target_includes.py --self-test
"""

import os
import re
import sys
import tempfile

LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
CODE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def read_targets(path):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, kind, folder, sources, links, public, headers = (line.split("\t") + [""] * 7)[:7]
            targets[name] = {
                "type": kind,
                "dir": os.path.normpath(folder),
                "sources": [s for s in sources.split("|") if s],
                "links": [s for s in links.split("|") if s],
                "public": [s for s in public.split("|") if s],
                "headers": [s for s in headers.split("|") if s],
            }
    return targets


def own_names(items, names):
    """The project's targets named in link items, generator expressions taken apart."""
    found = []
    for item in items:
        for token in re.findall(r"[A-Za-z0-9_.+-]+(?:::[A-Za-z0-9_.+-]+)*", item):
            if token in names and token not in found:
                found.append(token)
    return found


def check(targets, root):
    problems = []
    names = set(targets)
    direct = {t: own_names(v["links"] + v["public"], names) for t, v in targets.items()}
    public = {t: own_names(v["public"], names) for t, v in targets.items()}

    # Cycles among the project's own targets.
    state = {}

    def visit(t, path):
        state[t] = 1
        for d in direct[t]:
            if state.get(d) == 1:
                cycle = path[path.index(d):] + [d] if d in path else [t, d]
                problems.append("link cycle: " + " -> ".join(cycle))
            elif d not in state:
                visit(d, path + [d])
        state[t] = 2

    for t in sorted(targets):
        if t not in state:
            visit(t, [t])

    # What each target may include: itself, what it links and, from there, their public links.
    public_closure = {}

    def closure(t):
        if t not in public_closure:
            public_closure[t] = {t}
            for p in public[t]:
                public_closure[t] |= closure(p)
        return public_closure[t]

    usable = {}
    for t in targets:
        usable[t] = {t}
        for d in direct[t]:
            usable[t] |= closure(d)

    # Folder ownership by library targets; the deepest folder wins. A target with a header file
    # set owns those headers (and its sources), not its folder.
    owners = {}
    for t, v in targets.items():
        if v["type"] in LIBRARY_TYPES and not v["headers"]:
            owners.setdefault(v["dir"], []).append(t)

    listed = {}
    for t, v in targets.items():
        for h in v["headers"]:
            p = os.path.normpath(h if os.path.isabs(h) else os.path.join(v["dir"], h))
            listed.setdefault(p, []).append(t)

    def owner_of(path):
        if path in listed:
            return listed[path]
        folder = os.path.dirname(path)
        while True:
            if folder in owners:
                return owners[folder]
            parent = os.path.dirname(folder)
            if parent == folder or not folder.startswith(root):
                return []
            folder = parent

    def files_of(t):
        v = targets[t]
        files = set()
        for s in v["sources"]:
            p = s if os.path.isabs(s) else os.path.join(v["dir"], s)
            if os.path.isfile(p) and p.endswith(CODE_SUFFIXES):
                files.add(os.path.normpath(p))
        # A folder shared by several targets leaves each its own sources only.
        if owners.get(v["dir"]) == [t]:
            for folder, _, entries in os.walk(v["dir"]):
                for e in entries:
                    p = os.path.normpath(os.path.join(folder, e))
                    if p.endswith(CODE_SUFFIXES) and t in owner_of(p):
                        files.add(p)
        return sorted(files)

    include_cache = {}

    def includes(path):
        if path not in include_cache:
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            found = []
            for name in INCLUDE.findall(text):
                for base in (os.path.dirname(path), root):
                    p = os.path.normpath(os.path.join(base, name))
                    if os.path.isfile(p):
                        found.append(p)
                        break
            include_cache[path] = found
        return include_cache[path]

    def rel(p):
        return os.path.relpath(p, root)

    for t in sorted(targets):
        seen = set()
        stack = [(f, f) for f in files_of(t)]
        while stack:
            path, origin = stack.pop()
            for header in includes(path):
                own = owner_of(header)
                if own:
                    if not any(o in usable[t] for o in own):
                        via = "" if path == origin else f" (through {rel(path)})"
                        problems.append(
                            f"{t}: {rel(origin)}{via} includes {rel(header)} of {'/'.join(own)}, "
                            f"which {t} does not link")
                elif header not in seen and header.startswith(root):
                    seen.add(header)
                    stack.append((header, origin))
    return sorted(set(problems))


def self_test():
    """A small tree with known faults: the checker must find exactly them."""
    with tempfile.TemporaryDirectory() as root:
        def write(path, text=""):
            p = os.path.join(root, path)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "w", encoding="utf-8") as f:
                f.write(text)

        write("a/A.h", '#pragma once\n#include "b/B.h"\n')  # a does not link b
        write("a/A.cpp", '#include "a/A.h"\n#include <vector>\n')
        write("b/B.h", '#include "A.h"\n')  # resolved beside the file first: b/A.h
        write("b/A.h")
        write("b/B.cpp", '#include "a/A.h"\n#include "b/sub/S.h"\n')  # b links a; b/sub is c's
        write("b/sub/S.h")
        write("d/D.h", '#include "e/E.h"\n')  # d and e link each other
        write("e/E.h")
        write("a/Abi.h")  # listed in the header set of abi, which two links
        write("t/three.cpp", '#include "a/Abi.h"\n#include "a/A.h"\n')
        write("m/one.cpp", '#include "a/A.h"\n')  # two modules in one folder, one linking a
        write("m/two.cpp", '#include "e/E.h"\n')
        write("t/Helper.h", '#include "b/B.h"\n')
        write("t/one.cpp", '#include "t/Helper.h"\n')  # links b: fine
        write("t/two.cpp", '#include "t/Helper.h"\n#include "missing.h"\n')  # links a only
        j = os.path.join
        rows = [
            ("a", "STATIC_LIBRARY", j(root, "a"), "A.cpp", "", ""),
            ("b", "STATIC_LIBRARY", j(root, "b"), "B.cpp", "$<LINK_LIBRARY:WHOLE_ARCHIVE,a>", "a"),
            ("c", "INTERFACE_LIBRARY", j(root, "b/sub"), "", "", ""),
            ("d", "INTERFACE_LIBRARY", j(root, "d"), "", "", "e"),
            ("e", "INTERFACE_LIBRARY", j(root, "e"), "", "", "Ext::x|d"),
            ("m1", "MODULE_LIBRARY", j(root, "m"), "one.cpp", "a", ""),
            ("m2", "MODULE_LIBRARY", j(root, "m"), "two.cpp", "", ""),
            ("one", "EXECUTABLE", j(root, "t"), "one.cpp", "b|GTest::gtest", ""),
            ("two", "EXECUTABLE", j(root, "t"), "two.cpp", "a", ""),
            ("abi", "INTERFACE_LIBRARY", j(root, "a"), "", "", "", "Abi.h"),
            ("three", "EXECUTABLE", j(root, "t"), "three.cpp", "abi", ""),
        ]
        listing = j(root, "targets.txt")
        with open(listing, "w", encoding="utf-8") as f:
            for row in rows:
                f.write("\t".join(row) + "\n")
        got = check(read_targets(listing), os.path.normpath(root))
        expected = [
            "a: a/A.h includes b/B.h of b, which a does not link",
            "b: b/B.cpp includes b/sub/S.h of c, which b does not link",
            "link cycle: d -> e -> d",
            "m2: m/two.cpp includes e/E.h of e, which m2 does not link",
            "three: t/three.cpp includes a/A.h of a, which three does not link",
            "two: t/two.cpp (through t/Helper.h) includes b/B.h of b, which two does not link",
        ]
        if got != sorted(expected):
            print("the checker found:\n  " + "\n  ".join(got))
            print("but should have found:\n  " + "\n  ".join(sorted(expected)))
            return 1
    print(f"the checker finds all {len(expected)} planted faults and nothing else")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    root = os.path.normpath(os.path.abspath(argv[2]))
    targets = read_targets(argv[1])
    problems = check(targets, root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include or link fault(s) among {len(targets)} targets")
        return 1
    print(f"{len(targets)} targets: every include is of a linked target, no link cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
