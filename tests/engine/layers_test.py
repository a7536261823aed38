#!/usr/bin/env python3
"""The engine's layers import only downwards: a file of a folder includes
headers of its own folder and of the folders below it, never of one above
(the order is the layout in docs/building.md: swf, codec, timeline,
output, mix, extract). Fails naming each include against it."""
import os
import re
import sys

LAYERS = ["swf", "codec", "timeline", "output", "mix", "extract"]
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def main():
    engine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "engine")
    engine = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else engine)
    layer_of = {}
    for layer in LAYERS:
        for name in os.listdir(os.path.join(engine, layer)):
            if name in layer_of:
                print(f"{name} is in both {layer_of[name]}/ and {layer}/")
                return 1
            layer_of[name] = layer
    against = []
    for layer in LAYERS:
        for name in sorted(os.listdir(os.path.join(engine, layer))):
            path = os.path.join(engine, layer, name)
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = layer_of.get(os.path.basename(match.group(1)))
                    if target and LAYERS.index(target) > LAYERS.index(layer):
                        against.append(f"engine/{layer}/{name}:{number}: {layer}/ includes {target}/{match.group(1)}")
    for line in against:
        print(line)
    if not against:
        print(f"{len(layer_of)} files of {len(LAYERS)} layers include only downwards")
    return 1 if against else 0


if __name__ == "__main__":
    sys.exit(main())
