#!/usr/bin/env python3
"""Every #include of zarvo's code, its tests and benchmarks against the layer
tables of the build (ZARVO_LAYERS and ZARVO_FAMILIES in the top
CMakeLists.txt, written out by cmake/layers.cmake): a file of a layer may
include files of that layer and of the layers its row reaches, row after
row, and outside headers only of the families its row names. A test or
benchmark has no row: it may include what it links (and what that reaches),
the files among its own sources, and the headers of the families whose
libraries it links. Files are named from the project's top, never relative
("../display/canvas.hpp"); a file of a layer belongs to that layer alone,
and where the build makes every row, every source or header in the folders
of the product, the page and the tools (FOLDERS) belongs to a layer.

What each target links is held to the tables when the build is configured
(zarvo_check_layers): a configuration breaking them stops there.

First both checks are run on small trees with one fault of each kind, which
they must find: the include check here, the configuration's with the given
CMake. Then the include check runs on the real tree.

usage: layers_test.py BUILD/layers.txt SOURCE_DIR CMAKE
"""

import fnmatch
import os
import re
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
FOLDERS = ["base", "spectrum", "inputs", "display", "files", "app", "web", "tools"]
CODE = (".cpp", ".hpp", ".h")


class Target:
    def __init__(self, kind, depends, families, source_dir, files):
        self.kind = kind  # "layer" (a row of the table) or "test"
        self.depends = depends.split()
        self.families = families.split()
        self.built = bool(source_dir)
        self.files = set()
        for name in files.split(";"):
            if name:
                self.files.add(os.path.normpath(os.path.join(source_dir, name)))


def read_table(path):
    """([(family, [header pattern])], {target: Target}) from the build's
    table."""
    families = []
    targets = {}
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("|")
            if fields[0] == "family":
                families.append((fields[1], fields[2].split()))
            elif fields[0] in ("layer", "test"):
                targets[fields[1]] = Target(*[fields[0]] + fields[2:])
    return families, targets


def family(header, families):
    """The outside family of an include that is not a file of ours, or None
    for the standard library and POSIX. A pattern without a folder matches
    the last part of a name too (<SDL2/SDL.h> is SDL's)."""
    name = os.path.basename(header)
    for kind, patterns in families:
        for pattern in patterns:
            if fnmatch.fnmatchcase(header, pattern) or (
                    "/" not in pattern and fnmatch.fnmatchcase(name, pattern)):
                return kind
    return None


def below(targets, target):
    """The targets whose files `target` may include: its own and every one
    it reaches, row after row (a test: link after link)."""
    seen = {target}
    todo = [target]
    while todo:
        found = targets.get(todo.pop())
        for dep in found.depends if found else ():
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def check(families, targets, root, folders):
    problems = []
    # A file of a layer has that one owner; tests may share their files.
    owners = {}
    for name, target in sorted(targets.items(), key=lambda item: item[1].kind):
        for f in target.files:
            held = owners.setdefault(f, [])
            if held and (target.kind == "layer" or targets[held[0]].kind == "layer"):
                problems.append(f"{os.path.relpath(f, root)}: in both {held[0]} and {name}")
            held.append(name)
    for name, target in targets.items():
        allowed = below(targets, name)
        for f in sorted(target.files):
            if not f.endswith(CODE):
                continue
            with open(f, encoding="utf-8") as text:
                source = text.read()
            for bracket, header in INCLUDE.findall(source):
                where = f"{os.path.relpath(f, root)} ({name}) includes {header}"
                if ".." in header.split("/"):
                    problems.append(f"{where}: a relative name; name it from the top")
                    continue
                ours = os.path.normpath(os.path.join(root, header))
                if bracket == '"' and os.path.isfile(ours):
                    if ours not in owners:
                        problems.append(f"{where}: a file of no library or test; list it "
                                        "among the sources of its target")
                    elif not allowed.intersection(owners[ours]):
                        problems.append(f"{where}: of {', '.join(owners[ours])}, "
                                        f"which {name} may not use")
                    continue
                kind = family(header, families)
                if kind is not None and kind not in target.families:
                    problems.append(f"{where}: {kind} is not among its outside headers")
                elif kind is None and bracket == '"':
                    problems.append(f"{where}: no such file of ours")
    for folder in folders:
        for entry in sorted(os.listdir(os.path.join(root, folder))):
            path = os.path.join(root, folder, entry)
            if entry.endswith(CODE) and path not in owners:
                problems.append(f"{folder}/{entry}: in no library")
    return problems


def self_test_includes():
    """A small tree with one fault of each kind: all must be found."""
    with tempfile.TemporaryDirectory() as root:
        def write(name, text):
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
            return path
        files = {
            "low": [write("spectrum/a.hpp", '#include <vector>\n#include "hwy/highway.h"\n'),
                    write("spectrum/b.cpp", '#include "inputs/c.hpp"\n'
                          '#include "../display/d.hpp"\n#include <SDL.h>\n'
                          '#include "spectrum/nowhere.hpp"\n')],
            "mid": [write("inputs/c.hpp", '#include "spectrum/a.hpp"\n#include "display/e.hpp"\n')],
            "side": [write("display/d.hpp", "\n")],
            "tool": [write("display/t.cpp", '#include <SDL.h>\n#include <SDL_image.h>\n')],
            "t1": [write("tests/t1.cpp", '#include <gtest/gtest.h>\n#include "spectrum/a.hpp"\n'
                         '#include "tests/walk.hpp"\n#include "inputs/c.hpp"\n'
                         '#include <benchmark/benchmark.h>\n'),
                   write("tests/walk.hpp", '#include "spectrum/a.hpp"\n')],
            "t2": [write("tests/t2.cpp", '#include "tests/walk.hpp"\n#include "tests/t1.hpp"\n'),
                   os.path.join(root, "tests/walk.hpp"), os.path.join(root, "display/d.hpp")],
        }
        write("display/e.hpp", "\n")
        write("tests/t1.hpp", "\n")
        write("inputs/stray.cpp", "\n")
        table = os.path.join(root, "layers.txt")
        with open(table, "w") as f:
            f.write("family|hwy|hwy/*\nfamily|sdl_image|SDL_image.h\nfamily|sdl|SDL.h SDL_*\n"
                    "family|gtest|gtest/*\nfamily|benchmark|benchmark/*\n")
            f.write(f"layer|low||hwy|{root}|{';'.join(files['low'])}\n")
            f.write(f"layer|mid|low||{root}|{';'.join(files['mid'])}\n")
            f.write(f"layer|side|low||{root}|{';'.join(files['side'])}\n")
            f.write(f"layer|tool|low|sdl|{root}|{';'.join(files['tool'])}\n")
            f.write(f"layer|unbuilt|low|||\n")
            f.write(f"test|t1|low|gtest|{root}|{';'.join(files['t1'])}\n")
            f.write(f"test|t2|low||{root}|{';'.join(files['t2'])}\n")
        families, targets = read_table(table)
        found = "\n".join(check(families, targets, root, ["spectrum", "inputs"]))
        expected = ["includes inputs/c.hpp: of mid, which low may not use",
                    "includes ../display/d.hpp: a relative name",
                    "b.cpp (low) includes SDL.h: sdl is not among",
                    "includes spectrum/nowhere.hpp: no such file",
                    "includes display/e.hpp: a file of no library",
                    "includes SDL_image.h: sdl_image is not among",
                    "t1.cpp (t1) includes inputs/c.hpp: of mid, which t1 may not use",
                    "includes benchmark/benchmark.h: benchmark is not among",
                    "t2.cpp (t2) includes tests/t1.hpp: a file of no library",
                    "display/d.hpp: in both side and t2",
                    "inputs/stray.cpp: in no library"]
        missed = [e for e in expected if e not in found]
        if missed or found.count("\n") + 1 != len(expected):
            sys.exit(f"the include check itself is wrong: missed {missed}, found:\n{found}")


# The configuration's check on a small tree (cmake/layers.cmake itself):
# every fault below must stop it, each named with both of its sides.
FAULT_TREE = """cmake_minimum_required(VERSION 3.25)
project(layers_faults LANGUAGES NONE)
include("{module}")
set(ZARVO_LAYERS
  "low     |          | fam"
  "mid     | low      |"
  "up      | top      |"
  "top     | mid      |"
  "gone    |          |"
  "page    | gone     |"
  "pic     |          | lost"
  "hand    | low      |"
  "odd     | nowhere  | nofam")
set(ZARVO_FAMILIES
  "fam     | Fake::fam  | fam.h"
  "lost    | Fake::lost | lost.h"
  "other   | Fake::other | other.h")
add_library(zarvo_options INTERFACE)
add_library(Fake::fam INTERFACE IMPORTED)
add_library(Fake::other INTERFACE IMPORTED)
add_library(Fake::loose INTERFACE IMPORTED)
foreach(name low mid up top page pic odd)
  add_library(${{name}} INTERFACE)
  zarvo_layer(${{name}})
endforeach()
target_link_libraries(mid INTERFACE top Fake::other)
add_library(hand INTERFACE)
target_link_libraries(hand INTERFACE zarvo_options)
add_library(norow INTERFACE)
zarvo_layer(norow)
add_subdirectory(lib)
add_subdirectory(tests)
zarvo_check_layers(OUTPUT ${{CMAKE_BINARY_DIR}}/layers.txt TESTS ${{CMAKE_SOURCE_DIR}}/tests)
"""


def self_test_links(source_dir, cmake):
    with tempfile.TemporaryDirectory() as root:
        def write(name, text):
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        module = os.path.join(source_dir, "cmake", "layers.cmake")
        write("CMakeLists.txt", FAULT_TREE.format(module=module))
        write("lib/CMakeLists.txt", "add_library(stray INTERFACE)\n")
        write("tests/CMakeLists.txt", "add_library(t INTERFACE)\n"
              "target_link_libraries(t INTERFACE mid Fake::fam Fake::loose)\n")
        run = subprocess.run([cmake, "-S", root, "-B", os.path.join(root, "build")],
                             capture_output=True, text=True)
        found = "\n".join(line.strip() for line in run.stderr.splitlines()
                          if line.startswith("    "))
        expected = ["mid links top, which the row of mid in ZARVO_LAYERS does not allow",
                    "mid links Fake::other, which the row of mid in ZARVO_LAYERS does not allow",
                    "the row of up names top, which is not above it",
                    "the row of page allows gone, which this build does not make",
                    "the row of pic allows lost, whose library Fake::lost this build has not found",
                    "the row of hand allows low, but hand does not link it",
                    "the row of odd names nowhere, which has no row in ZARVO_LAYERS",
                    "the row of odd names the family nofam, which has no row in ZARVO_FAMILIES",
                    "zarvo_layer(norow): norow has no row in ZARVO_LAYERS",
                    "stray (in lib/) has no row in ZARVO_LAYERS",
                    "t links Fake::loose, which is neither a target of ours nor the library"]
        missed = [e for e in expected if e not in found]
        if run.returncode == 0 or missed or found.count("\n") + 1 != len(expected):
            sys.exit(f"the configuration's check itself is wrong (status {run.returncode}): "
                     f"missed {missed}, found:\n{found}\n{run.stderr}")


def main():
    table, root, cmake = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    self_test_includes()
    self_test_links(root, cmake)
    families, targets = read_table(table)
    # Every layer's folder is whole only where the build makes every row.
    all_built = all(t.built for t in targets.values())
    problems = check(families, targets, root, FOLDERS if all_built else [])
    for problem in problems:
        print("FAIL: " + problem)
    print(f"{len(targets)} libraries, programs and tests, "
          f"{sum(len(t.files) for t in targets.values())} files checked; "
          f"{len(problems)} problems")
    sys.exit(1 if problems else 0)


main()
