#!/usr/bin/python3
"""The plain way to export a TCS file: one process, numpy and PIL.

    export_reference.py FILE DIR [--to M]

Writes what `tcstool export FILE -o DIR` writes (a PNG of each sample's gray image, named by
its index, and samples.jsonl), for the export benchmark. It assumes a sound file.
"""
import json
import os
import struct
import sys

import numpy as np
from PIL import Image


def normalize(label):
    out = bytearray(label)
    for u in range(0, len(out) - 1, 2):
        if out[u + 1] == 0:
            if out[u] == 0x7E:
                out[u], out[u + 1] = 0xA1, 0xAB
            else:
                out[u], out[u + 1] = 0xA3, out[u] | 0x80
    return bytes(out)


def main():
    path, folder = sys.argv[1], sys.argv[2]
    last = int(sys.argv[4]) if len(sys.argv) == 5 and sys.argv[3] == "--to" else None
    os.makedirs(folder, exist_ok=True)
    with open(path, "rb") as f, open(os.path.join(folder, "samples.jsonl"), "w") as jsonl:
        (header,) = struct.unpack("<i", f.read(4))
        f.seek(header)
        index = 0
        while True:
            offset = f.tell()
            words = f.read(6)
            if len(words) < 6:
                break
            index += 1
            if last is not None and index > last:
                break
            (count,) = struct.unpack_from("<h", words, 4)
            lines = [list(struct.unpack("<4H", f.read(8))) for _ in range(max(count, 0))]
            lines = [[x1, y1, x2, y2] for y1, x1, y2, x2 in lines]
            (units,) = struct.unpack("<h", f.read(2))
            label = normalize(f.read(2 * units)).split(b"\0")[0]
            height, width = struct.unpack("<hh", f.read(4))
            pixels = np.frombuffer(f.read(width * height), dtype=np.uint8).reshape(height, width)
            name = "%06d.png" % index
            Image.fromarray(pixels, "L").save(os.path.join(folder, name))
            page = (index - 1) // 5 + 1
            jsonl.write(json.dumps({"index": index, "page": page, "offset": offset, "width": width,
                                    "height": height, "lines": lines, "label": label.hex(),
                                    "text": label.decode("gb2312", "replace"), "png": name}) + "\n")

if __name__ == "__main__":
    main()
