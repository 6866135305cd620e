#!/usr/bin/python3
"""The fastest export of a TCS file an expert writes in Python: a process pool over every core
this process may use, each worker encoding its share of the samples at the encoder's fastest PNG
setting.

    export_pool.py png FILE DIR [--to M] [--encoder cv2|pil]
    export_pool.py lmdb FILE DB [--encoder cv2|pil]
    export_pool.py compare DIR_A DIR_B     exit 0 when both hold the same pixels and labels

png writes what `tcstool export FILE -o DIR` writes (a PNG of each sample named by its index,
and samples.jsonl); lmdb what `tcstool export FILE --format lmdb -o DB` writes, through one
writer, the main process, in export order. OpenCV (cv2.imwrite, compression 1) or PIL
(compress_level 1). For the export benchmark; it assumes a sound file.
"""
import json
import mmap
import os
import struct
import sys
from multiprocessing import Pool

import numpy as np

from export_reference import normalize  # the one-process script's own, beside this one

CHUNKS_PER_WORKER = 4

_map = None
_encoder = None


def heads(path, last=None):
    """(index, offset) of every record up to `last`, from a walk over the record heads."""
    with open(path, "rb") as f:
        data = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    (pos,) = struct.unpack_from("<i", data, 0)
    found, index = [], 0
    while pos + 6 <= len(data) and (last is None or index < last):
        index += 1
        found.append((index, pos))
        (count,) = struct.unpack_from("<h", data, pos + 4)
        pos += 6 + 8 * max(count, 0)
        (units,) = struct.unpack_from("<h", data, pos)
        pos += 2 + 2 * units
        height, width = struct.unpack_from("<hh", data, pos)
        pos += 4 + width * height
    data.close()
    return found


def start_worker(path, encoder):
    global _map, _encoder
    with open(path, "rb") as f:
        _map = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    _encoder = encoder


def record(index, offset):
    """The sample's pixels as an array, and its metadata as samples.jsonl holds it."""
    data = _map
    (count,) = struct.unpack_from("<h", data, offset + 4)
    pos = offset + 6
    lines = []
    for _ in range(max(count, 0)):
        y1, x1, y2, x2 = struct.unpack_from("<4H", data, pos)
        lines.append([x1, y1, x2, y2])
        pos += 8
    (units,) = struct.unpack_from("<h", data, pos)
    label = normalize(data[pos + 2:pos + 2 + 2 * units]).split(b"\0")[0]
    pos += 2 + 2 * units
    height, width = struct.unpack_from("<hh", data, pos)
    pixels = np.frombuffer(data, np.uint8, width * height, pos + 4).reshape(height, width)
    meta = {"height": height, "index": index, "label": label.hex(), "line_count": count,
            "lines": lines, "offset": offset, "page": (index - 1) // 5 + 1,
            "text": label.decode("gb2312", "replace"), "width": width}
    return pixels, meta


def png_bytes(pixels):
    if _encoder == "cv2":
        import cv2
        ok, png = cv2.imencode(".png", pixels, [cv2.IMWRITE_PNG_COMPRESSION, 1])
        return png.tobytes()
    import io
    from PIL import Image
    out = io.BytesIO()
    Image.fromarray(pixels, "L").save(out, "PNG", compress_level=1)
    return out.getvalue()


def write_pngs(job):
    folder, records = job
    lines = []
    for index, offset in records:
        pixels, meta = record(index, offset)
        name = "%06d.png" % index
        path = os.path.join(folder, name)
        if _encoder == "cv2":
            import cv2
            cv2.imwrite(path, pixels, [cv2.IMWRITE_PNG_COMPRESSION, 1])
        else:
            from PIL import Image
            Image.fromarray(pixels, "L").save(path, "PNG", compress_level=1)
        meta["png"] = name
        lines.append(json.dumps(meta, ensure_ascii=False, separators=(",", ":"), sort_keys=True))
    return "\n".join(lines) + "\n" if lines else ""


def encode_records(records):
    out = []
    for index, offset in records:
        pixels, meta = record(index, offset)
        meta["png"] = "image-%09d" % index
        out.append((index, png_bytes(pixels), meta["text"].encode("utf-8"),
                    json.dumps(meta, ensure_ascii=False, separators=(",", ":"), sort_keys=True).encode("utf-8")))
    return out


def chunks(records, workers):
    size = max(1, -(-len(records) // (workers * CHUNKS_PER_WORKER)))
    return [records[k:k + size] for k in range(0, len(records), size)]


def export_png(path, folder, last, encoder, workers):
    os.makedirs(folder, exist_ok=True)
    records = heads(path, last)
    with Pool(workers, start_worker, (path, encoder)) as pool, \
            open(os.path.join(folder, "samples.jsonl"), "w", encoding="utf-8") as manifest:
        for text in pool.imap(write_pngs, [(folder, c) for c in chunks(records, workers)]):
            manifest.write(text)


def export_lmdb(path, db, encoder, workers):
    import lmdb
    records = heads(path)
    env = lmdb.open(db, map_size=1 << 36)
    with Pool(workers, start_worker, (path, encoder)) as pool, env.begin(write=True) as txn:
        count = 0
        for encoded in pool.imap(encode_records, chunks(records, workers)):
            for index, png, label, meta in encoded:
                key = b"%09d" % index
                txn.put(b"image-" + key, png)
                txn.put(b"label-" + key, label)
                txn.put(b"meta-" + key, meta)
                count = index
        txn.put(b"num-samples", str(count).encode())
    env.close()


def compare(a, b):
    """Same pixels and labels in two export folders (PNG files and samples.jsonl)."""
    import cv2

    def lines(folder):
        with open(os.path.join(folder, "samples.jsonl"), encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    left, right = lines(a), lines(b)
    if len(left) != len(right):
        return "%d samples against %d" % (len(left), len(right))
    for x, y in zip(left, right):
        if x["label"] != y["label"] or x["lines"] != y["lines"]:
            return "sample %d: labels or lines differ" % x["index"]
        images = [cv2.imread(os.path.join(f, m["png"]), cv2.IMREAD_UNCHANGED) for f, m in ((a, x), (b, y))]
        if images[0].shape != images[1].shape or not np.array_equal(images[0], images[1]):
            return "sample %d: pixels differ" % x["index"]
    return None


def main():
    args = sys.argv[1:]
    if args[0] == "compare":
        difference = compare(args[1], args[2])
        if difference:
            print("export_pool.py compare: " + difference, file=sys.stderr)
        return 1 if difference else 0
    kind, path, out = args[:3]
    options = dict(zip(args[3::2], args[4::2]))
    last = int(options["--to"]) if "--to" in options else None
    encoder = options.get("--encoder", "cv2")
    workers = len(os.sched_getaffinity(0))
    # Imported once here: the forked workers inherit the module instead of each importing it.
    if encoder == "cv2":
        import cv2  # noqa: F401
    else:
        from PIL import Image  # noqa: F401
    if kind == "png":
        export_png(path, out, last, encoder, workers)
    else:
        export_lmdb(path, out, encoder, workers)
    return 0


if __name__ == "__main__":
    sys.exit(main())
