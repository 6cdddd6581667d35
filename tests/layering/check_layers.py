#!/usr/bin/env python3
"""Fails on an #include that breaks the layering of the source folders.

The layers and their order are read from the README of the tree being checked (the line
"Layer order, lowest first: ..."), so the order is written down in one place. A file may
include its own layer and the layers below it; desktop headers (Qt, X11, xcb, wayland)
belong to platform/ and app/ alone, and the vector library's headers to gfx/vector/ and
the files listed in AGG_EXCEPTIONS.

Usage: check_layers.py SOURCE_ROOT   (prints one line per finding; exit 1 if any)
"""
import os
import re
import sys
from dataclasses import dataclass

ORDER_LINE = re.compile(r"^[ \t]*Layer order, lowest first: (.+)$", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".cpp", ".h", ".inl")

DESKTOP_LAYERS = ("platform", "app")
DESKTOP_HEADER = re.compile(r"^(Q[A-Z]\w*|Qt\w*(/.*)?|X11/.*|xcb/.*|wayland-.*)$")

AGG_LAYER = "gfx/vector"
AGG_HEADER = re.compile(r"^(agg2/.*|agg_\w+\.h)$")
# Files outside gfx/vector/ that call the vector library directly, and why.
AGG_EXCEPTIONS = {
    "text/GlyphRaster.cpp": "the text engine's own glyph rasteriser: it turns FreeType outlines "
                            "into AGG paths, flattens, emboldens (contour) and rasterises them to "
                            "coverage; the facade draws on bitmaps and has no outline or coverage API",
}


@dataclass(frozen=True)
class Finding:
    path: str
    line: int
    kind: str  # "up", "desktop" or "agg"
    include: str

    def __str__(self):
        return f"{self.path}:{self.line}: {self.kind}: {self.include}"


def read_layer_order(root):
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        match = ORDER_LINE.search(f.read())
    if not match:
        raise SystemExit(f"{root}/README.md has no 'Layer order, lowest first:' line")
    return [name.strip(" `.") for name in match.group(1).split("<")]


def layer_of(path, layers):
    """The deepest layer folder that holds path, or None."""
    found = None
    for layer in layers:
        if path.startswith(layer + "/") and (found is None or len(layer) > len(found)):
            found = layer
    return found


def source_files(root, layers):
    for top in sorted({layer.split("/")[0] for layer in layers}):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check_file(root, path, layers):
    rank = {layer: i for i, layer in enumerate(layers)}
    own = layer_of(path, layers)
    findings = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, text in enumerate(f, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            quoted, name = match.group(1) == '"', match.group(2)
            target = layer_of(name, layers) if quoted else None
            if target is not None and rank[target] > rank[own]:
                findings.append(Finding(path, number, "up", name))
            elif DESKTOP_HEADER.match(name) and own not in DESKTOP_LAYERS:
                findings.append(Finding(path, number, "desktop", name))
            elif AGG_HEADER.match(name) and own != AGG_LAYER and path not in AGG_EXCEPTIONS:
                findings.append(Finding(path, number, "agg", name))
    return findings


def check_tree(root):
    layers = read_layer_order(root)
    findings = []
    for path in source_files(root, layers):
        if layer_of(path, layers) is not None:
            findings.extend(check_file(root, path, layers))
    return findings


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    findings = check_tree(argv[1])
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
