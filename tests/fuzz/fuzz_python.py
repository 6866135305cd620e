#!/usr/bin/env python3
"""Fuzzes the quorlin package's reading: mutated TCS files through quorlin.open, iteration, len,
indexing, batches, pages and strict mode, every sample compared with the file's own bytes.

    PYTHONPATH=build/python python3 tests/fuzz/fuzz_python.py --seconds 600 \\
        --make-tcs build/tests/make-tcs --work build/fuzz-python

The seeds are the files make-tcs writes (demo and seeds) and small files written here. Each
round mutates one (bits, 16-bit fields set to edge values, records' counts and sizes, cuts,
inserted and removed bytes, splices), writes it and reads it. The expectation is computed from
the bytes alone, by a walk over the records written here: each sample must sit at a record
boundary, carry that record's size, lines, normalized label and exactly its pixel bytes; a
record that is not handed out must have a problem, and must not be whole, within the format's
ranges and of a plain label (single-byte units and GB 2312 codes);
len, f[i], batches (read from the file, then out of its map), a data set's items and the pages
must agree with iteration; strict mode must raise at the first problem
and only then. A file that fails is kept in WORK/failures with what went wrong.
"""

import argparse
import os
import pathlib
import random
import struct
import subprocess
import sys
import time
import traceback
import warnings

import quorlin
from quorlin._quorlin import _dataset_items

MAX_LINES, MAX_UNITS, PER_PAGE = 20, 25, 5
EDGES = [0, 1, -1, 2, 19, 20, 21, 24, 25, 26, 255, 256, 32767, -32768, -2, 0x7FFE]


def walk(data):
    """The records of a file as the format describes them: dicts with offset, number, whole,
    fields, and whether they are within the format's ranges."""
    records = []
    if len(data) < 4:
        return records
    header = struct.unpack_from("<i", data)[0]
    if not 36 <= header <= 136 or len(data) < header:
        return records
    at = header
    while at < len(data):
        r = {"offset": at, "number": len(records) + 1, "whole": False, "within": True}
        records.append(r)
        p = at + 4
        if p + 2 > len(data):
            return records
        n = struct.unpack_from("<h", data, p)[0]
        p += 2
        r["lines"] = []
        for j in range(max(n, 0)):
            if p + 8 > len(data):
                return records
            if j < MAX_LINES:
                y1, x1, y2, x2 = struct.unpack_from("<HHHH", data, p)
                r["lines"].append([x1, y1, x2, y2])
            p += 8
        r["within"] &= n <= MAX_LINES
        if p + 2 > len(data):
            return records
        units = struct.unpack_from("<h", data, p)[0]
        p += 2
        if units < 0:  # reading stops before this record
            records.pop()
            return records
        if p + 2 * units > len(data):
            return records
        r["label"] = data[p:p + 2 * min(units, MAX_UNITS)]
        r["within"] &= units <= MAX_UNITS
        p += 2 * units
        if p + 4 > len(data):
            return records
        height, width = struct.unpack_from("<hh", data, p)
        p += 4
        if height < 0 or width < 0:
            records.pop()
            return records
        if p + width * height > len(data):
            return records
        r.update(width=width, height=height, pixels=data[p:p + width * height], whole=True)
        at = p + width * height
    return records


def normalized(label):
    """The label as the reader keeps it: single-byte units rewritten into two-byte codes, up to
    the first zero byte."""
    out = bytearray()
    for u in range(0, len(label) - 1, 2):
        first, second = label[u], label[u + 1]
        if second == 0:
            first, second = (0xA1, 0xAB) if first == ord("~") else (0xA3, first | 0x80)
        out += bytes([first, second])
    zero = out.find(0)
    return bytes(out if zero < 0 else out[:zero])


def plain_label(label):
    """Every unit a single-byte character or a GB 2312 code (as Python's codec knows them)."""
    for u in range(0, len(label) - 1, 2):
        if label[u + 1] == 0:
            continue
        if label[u] < 0xA1 or label[u + 1] < 0xA1:  # the codec would take them as two ASCII bytes
            return False
        try:
            label[u:u + 2].decode("gb2312")
        except UnicodeDecodeError:
            return False
    return True


def check_sample(sample, r, where):
    assert r is not None, f"{where}: offset {sample.offset} is no record boundary"
    assert r["whole"] and r["within"], f"{where}: record {r['number']} handed out as sound"
    assert sample.record == r["number"], f"{where}: record {sample.record}, the bytes say {r['number']}"
    assert sample.page == (r["number"] - 1) // PER_PAGE + 1, f"{where}: page {sample.page}"
    assert (sample.width, sample.height) == (r["width"], r["height"]), f"{where}: size"
    assert sample.image.shape == (r["height"], r["width"]), f"{where}: image shape"
    assert sample.image.tobytes() == r["pixels"], f"{where}: pixels differ from the file's bytes"
    assert sample.lines.tolist() == r["lines"], f"{where}: lines"
    assert sample.label_bytes == normalized(r["label"]), f"{where}: label bytes"


def check(path, data):
    """Reads the file every way and compares it with its bytes; the number of samples."""
    records = walk(data)
    at = {r["offset"]: r for r in records}
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # the file does not change: no warning is due
        with quorlin.open(path) as f:
            samples = list(f)
            for s in samples:
                check_sample(s, at.get(s.offset), "iteration")
            assert [s.offset for s in samples] == sorted({s.offset for s in samples}), "order"
            assert len(f) == len(samples), f"len {len(f)}, iteration {len(samples)}"
            for i in {0, len(samples) // 2, len(samples) - 1, -1} if samples else ():
                check_sample(f[i], at.get(samples[i].offset), f"f[{i}]")
            # Batches in an order of their own: the first read from the file, the next copied
            # out of its map; and a data set's plain items, made with no Sample between.
            order = list(range(len(samples)))[::-1]
            for batch in ("first", "second"):
                for s, i in zip(f[order], order):
                    check_sample(s, at.get(samples[i].offset), f"{batch} batch")
            for (image, label), i in zip(_dataset_items(order, [len(samples)], lambda k: f), order):
                assert image.tobytes() == samples[i].image.tobytes(), f"data set item {i}: pixels"
                assert label == samples[i].label, f"data set item {i}: label"
            problems = f.problems
            named = {p[0] for p in problems}
            handed = {s.record for s in samples}
            for r in records:
                if r["number"] in handed:
                    continue
                assert r["number"] in named, f"record {r['number']} left out without a problem"
                assert not (r["whole"] and r["within"] and plain_label(r["label"])), \
                    f"record {r['number']} is sound and was left out"
            shown = []
            for k in range(1, (len(records) + PER_PAGE - 1) // PER_PAGE + 1):
                shown += [s for s in f.page(k) if s.record in handed]
            assert [s.offset for s in shown] == [s.offset for s in samples], "pages and iteration"
    try:
        with quorlin.open(path, strict=True) as f:
            assert not problems, "strict open did not raise"
            assert len(list(f)) == len(samples), "strict iteration"
    except quorlin.DamagedFileError as error:
        assert problems and (error.record, error.offset, error.what) == problems[0], "strict: first problem"
    return len(samples)


def record(rng):
    """A random record: mostly sound, with the format's edge values now and then."""
    width, height = rng.choice([0, 1, 3, 17, 64]), rng.choice([0, 1, 2, 9, 40])
    count = rng.choice([0, 1, 2, 5, 20])
    lines = b"".join(struct.pack("<4H", *(rng.randrange(65536) for _ in range(4))) for _ in range(count))
    units = rng.randrange(0, 26)
    label = b"".join(rng.choice([bytes([rng.randrange(0xB0, 0xD8), rng.randrange(0xA1, 0xFF)]),
                                 bytes([rng.randrange(0x20, 0x7F), 0])]) for _ in range(units))
    declared = rng.choice([count] * 6 + [-1, -32768])
    if declared < 0:
        lines = b""
    pixels = bytes(rng.randrange(256) for _ in range(width * height))
    return struct.pack("<HHh", 0, 0, declared) + lines + struct.pack("<h", units) + label + \
        struct.pack("<hh", height, width) + pixels


def generated(rng):
    size = rng.randrange(36, 137)
    data = struct.pack("<i", size) + bytes(rng.randrange(256) for _ in range(size - 4))
    return data + b"".join(record(rng) for _ in range(rng.randrange(0, 14)))


def mutate(rng, data, seeds):
    data = bytearray(data)
    for _ in range(rng.randrange(1, 4)):
        kind = rng.randrange(7)
        if kind == 0 and data:  # bits
            for _ in range(rng.randrange(1, 9)):
                data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
        elif kind == 1 and len(data) >= 2:  # a 16-bit field anywhere
            struct.pack_into("<h", data, rng.randrange(len(data) - 1), rng.choice(EDGES))
        elif kind == 2:  # a record's count or size
            records = walk(bytes(data))
            if records:
                r = rng.choice(records)
                field = r["offset"] + rng.choice([4, 0])
                if field + 2 <= len(data):
                    struct.pack_into("<h", data, field, rng.choice(EDGES))
        elif kind == 3 and data:  # cut
            del data[rng.randrange(len(data)):]
        elif kind == 4:  # insert
            at = rng.randrange(len(data) + 1)
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.choice([1, 2, 4, 8, 13])))
        elif kind == 5 and data:  # remove
            at = rng.randrange(len(data))
            del data[at:at + rng.choice([1, 2, 4, 8, 13])]
        elif kind == 6:  # splice another file's tail
            other = rng.choice(seeds)
            data = data[:rng.randrange(len(data) + 1)] + other[rng.randrange(len(other) + 1):]
    return bytes(data[:1 << 16])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--make-tcs", help="make-tcs, for the demo and seed files")
    parser.add_argument("--work", default="fuzz-python", help="folder for the files read and the failures")
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    (work / "seeds").mkdir(parents=True, exist_ok=True)
    (work / "failures").mkdir(exist_ok=True)
    rng = random.Random(args.seed)
    seeds = []
    if args.make_tcs:
        subprocess.run([args.make_tcs, "seeds", str(work / "seeds")], check=True)
        subprocess.run([args.make_tcs, "demo", str(work / "seeds" / "demo.tcs")], check=True)
        seeds += [p.read_bytes() for p in sorted((work / "seeds").glob("*.tcs"))]
    seeds += [generated(rng) for _ in range(40)]
    path = work / "case.tcs"
    files = samples = failures = 0
    end = time.monotonic() + args.seconds
    while time.monotonic() < end:
        data = rng.choice(seeds)
        if rng.random() < 0.9:
            data = mutate(rng, data, seeds)
        path.write_bytes(data)
        files += 1
        try:
            samples += check(path, data)
        except Exception:  # noqa: BLE001 - every failure is kept, with its cause
            failures += 1
            kept = work / "failures" / f"{failures:04d}.tcs"
            kept.write_bytes(data)
            kept.with_suffix(".txt").write_text(traceback.format_exc())
            if failures <= 5:
                print(f"failure {failures}: {kept}\n{traceback.format_exc()}", file=sys.stderr)
    print(f"fuzz-python: {files} files, {samples} samples, {failures} failures in {args.seconds:.0f} s "
          f"(seed {args.seed})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
