#!/usr/bin/env python3
"""Checks that the engine's levels include downward only.

The engine is a stack, bottom up: base < surface < store < markup < layout
< root (the files directly in engine/: the engine state and book opening).
A file may include headers of its own level and of the levels below it,
with no exception: reader_state.hpp, the one engine state, gathers the
levels for the shells and is included by no level file.
Reads the `#include "..."` lines of every source under ENGINE_DIR and
prints each include that reaches up, then fails.

Usage: check_layers.py ENGINE_DIR
"""

import pathlib
import re
import sys

LEVELS = ["base", "surface", "store", "markup", "layout"]
ROOT = len(LEVELS)  # files directly in engine/ sit above every level
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = {".hpp", ".cpp", ".h", ".cc"}


def level_of(path: str) -> int | None:
    """The level of an engine path such as "markup/tag.hpp"; None when the
    path names a folder that is no level."""
    parts = path.split("/")
    if len(parts) == 1:
        return ROOT
    return LEVELS.index(parts[0]) if parts[0] in LEVELS else None


def level_name(level: int) -> str:
    return "root" if level == ROOT else LEVELS[level]


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    engine = pathlib.Path(sys.argv[1])
    offences = []
    checked = 0
    for source in sorted(engine.rglob("*")):
        if source.suffix not in SOURCES or not source.is_file():
            continue
        relative = source.relative_to(engine).as_posix()
        own = level_of(relative)
        if own is None:
            offences.append(f"{relative}: lies in no level ({', '.join(LEVELS)} or the root)")
            continue
        checked += 1
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            target = level_of(header)
            if target is None:
                offences.append(f"{relative}:{number}: includes \"{header}\", which is in no level")
            elif target > own:
                offences.append(
                    f"{relative}:{number}: {level_name(own)} includes \"{header}\" "
                    f"of the higher level {level_name(target)}")
    if checked == 0:
        print(f"no engine sources under {engine}", file=sys.stderr)
        return 1
    for offence in offences:
        print(offence)
    if offences:
        print(f"{len(offences)} include(s) against the level order "
              f"{' < '.join(LEVELS + ['root'])}")
        return 1
    print(f"{checked} engine files include downward only")
    return 0


if __name__ == "__main__":
    sys.exit(main())
