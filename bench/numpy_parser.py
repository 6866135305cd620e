#!/usr/bin/python3
"""A plain numpy parser of TCS files, the kind written by hand for a data set.

    numpy_parser.py FILE     prints the number of samples

np.memmap over the file, one struct.unpack_from per field, np.array per image. It assumes a
sound file. The Python benchmarks compare the quorlin package with it.
"""
import struct
import sys

import numpy as np


def normalize(label):
    out = bytearray(label)
    for u in range(0, len(out) - 1, 2):
        if out[u + 1] == 0:
            if out[u] == 0x7E:
                out[u], out[u + 1] = 0xA1, 0xAB
            else:
                out[u], out[u + 1] = 0xA3, out[u] | 0x80
    return bytes(out).split(b"\0")[0]


def read_tcs(path):
    data = np.memmap(path, dtype=np.uint8, mode="r")
    (header_size,) = struct.unpack_from("<i", data, 0)
    pos = header_size
    end = len(data)
    while pos < end:
        offset = pos
        (word_a,) = struct.unpack_from("<H", data, pos)
        (word_b,) = struct.unpack_from("<H", data, pos + 2)
        (count,) = struct.unpack_from("<h", data, pos + 4)
        pos += 6
        lines = []
        for _ in range(max(count, 0)):
            (y1,) = struct.unpack_from("<H", data, pos)
            (x1,) = struct.unpack_from("<H", data, pos + 2)
            (y2,) = struct.unpack_from("<H", data, pos + 4)
            (x2,) = struct.unpack_from("<H", data, pos + 6)
            lines.append((x1, y1, x2, y2))
            pos += 8
        (units,) = struct.unpack_from("<h", data, pos)
        pos += 2
        label = normalize(data[pos:pos + 2 * units].tobytes())
        pos += 2 * units
        (height,) = struct.unpack_from("<h", data, pos)
        (width,) = struct.unpack_from("<h", data, pos + 2)
        pos += 4
        image = np.array(data[pos:pos + width * height]).reshape(height, width)
        pos += width * height
        yield {"offset": offset, "lines": np.array(lines, dtype=np.int32).reshape(-1, 4),
               "label": label, "image": image}


if __name__ == "__main__":
    print(sum(1 for _ in read_tcs(sys.argv[1])))
