#!/usr/bin/python3
"""The plain way to put a TCS file into an LMDB database or tar shards: one process, numpy, PIL
and the lmdb module or tarfile.

    export_formats_reference.py lmdb FILE DB
    export_formats_reference.py webdataset FILE DIR

Writes what `tcstool export FILE --format lmdb -o DB` (or --format webdataset -o DIR) writes:
image-%09d, label-%09d, meta-%09d and num-samples; or shards of 10000 samples with KEY.png,
KEY.txt and KEY.json. For the export benchmark; it assumes a sound file.
"""
import io
import json
import os
import struct
import sys
import tarfile

import lmdb
import numpy as np
from PIL import Image

from export_reference import normalize  # the PNG script's own, beside this one

SHARD_SIZE = 10000


def samples(path):
    """(index, PNG bytes, label text, metadata) of every sample, in file order."""
    with open(path, "rb") as f:
        (header,) = struct.unpack("<i", f.read(4))
        f.seek(header)
        index = 0
        while True:
            offset = f.tell()
            words = f.read(6)
            if len(words) < 6:
                break
            index += 1
            (count,) = struct.unpack_from("<h", words, 4)
            lines = [list(struct.unpack("<4H", f.read(8))) for _ in range(max(count, 0))]
            lines = [[x1, y1, x2, y2] for y1, x1, y2, x2 in lines]
            (units,) = struct.unpack("<h", f.read(2))
            label = normalize(f.read(2 * units)).split(b"\0")[0]
            height, width = struct.unpack("<hh", f.read(4))
            pixels = np.frombuffer(f.read(width * height), dtype=np.uint8).reshape(height, width)
            png = io.BytesIO()
            Image.fromarray(pixels, "L").save(png, "PNG")
            text = label.decode("gb2312", "replace")
            meta = {"height": height, "index": index, "label": label.hex(), "line_count": count,
                    "lines": lines, "offset": offset, "page": (index - 1) // 5 + 1, "text": text,
                    "width": width}
            yield index, png.getvalue(), text, meta


def write_lmdb(path, db):
    env = lmdb.open(db, map_size=1 << 34)
    txn = env.begin(write=True)
    count = 0
    for index, png, text, meta in samples(path):
        count = index
        key = b"%09d" % index
        meta["png"] = "image-%09d" % index
        txn.put(b"image-" + key, png)
        txn.put(b"label-" + key, text.encode("utf-8"))
        txn.put(b"meta-" + key, json.dumps(meta, separators=(",", ":")).encode("utf-8"))
        if index % 1000 == 0:
            txn.commit()
            txn = env.begin(write=True)
    txn.put(b"num-samples", str(count).encode())
    txn.commit()
    env.close()


def write_shards(path, folder):
    os.makedirs(folder, exist_ok=True)
    title = os.path.splitext(os.path.basename(path))[0].replace(".", "_")
    tar, counts = None, []

    def add(name, data):
        info = tarfile.TarInfo(name)
        info.size = len(data)
        tar.addfile(info, io.BytesIO(data))

    for index, png, text, meta in samples(path):
        if tar is None:
            tar = tarfile.open(os.path.join(folder, "shard-%06d.tar" % len(counts)), "w",
                               format=tarfile.PAX_FORMAT)
            counts.append(0)
        key = "%s-%06d" % (title, index)
        meta["png"] = key + ".png"
        add(key + ".png", png)
        add(key + ".txt", text.encode("utf-8"))
        add(key + ".json", json.dumps(meta, separators=(",", ":")).encode("utf-8"))
        counts[-1] += 1
        if counts[-1] == SHARD_SIZE:
            tar.close()
            tar = None
    if tar is not None:
        tar.close()
    with open(os.path.join(folder, "shards.txt"), "w") as listing:
        for k, n in enumerate(counts):
            listing.write("shard-%06d.tar %d\n" % (k, n))


def main():
    kind, path, out = sys.argv[1:4]
    if kind == "lmdb":
        write_lmdb(path, out)
    else:
        write_shards(path, out)


if __name__ == "__main__":
    main()
