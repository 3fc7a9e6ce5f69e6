#!/usr/bin/env python3
"""What a layer's archive needs from others must come from the layers it links.

  CheckSymbols.py LAYER SEES NM NAME=ARCHIVE...

Every symbol left undefined in LAYER's archive that another layer's archive defines
(strongly: code and data, not the inline and template copies every archive may hold) must
be defined by one of the layers in SEES, the layers LAYER may use. An include that points
up fails to build; this catches what slips past the headers: a function declared by hand,
a definition put in the wrong folder.
"""
import subprocess
import sys


def symbols(nm, archive, undefined):
    flags = ["--undefined-only"] if undefined else ["--defined-only", "--extern-only"]
    out = subprocess.run([nm, "-C", *flags, archive], capture_output=True, text=True, check=True).stdout
    found = set()
    for line in out.splitlines():
        parts = line.split(None, 2)
        if undefined and len(parts) == 2 and parts[0] == "U":
            found.add(parts[1])
        elif not undefined and len(parts) == 3 and parts[1] in "TDBRG":
            found.add(parts[2])
    return found


def main():
    layer, sees, nm = sys.argv[1], set(sys.argv[2].split(";")), sys.argv[3]
    archives = dict(arg.split("=", 1) for arg in sys.argv[4:])
    defined_by = {}
    for name, archive in archives.items():
        for symbol in symbols(nm, archive, undefined=False):
            defined_by.setdefault(symbol, set()).add(name)
    failures = []
    for symbol in sorted(symbols(nm, archives[layer], undefined=True)):
        owners = defined_by.get(symbol, set()) - {layer}
        if owners and not owners & sees:
            failures.append(f"{layer} uses {symbol}, defined in {', '.join(sorted(owners))}, a layer it does not link")
    if failures:
        print(f"layering of {layer} at link time:\n  " + "\n  ".join(failures))
        return 1
    print(f"{layer}: every symbol it takes from another layer comes from one it links ({len(archives)} archives read)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
