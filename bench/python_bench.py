#!/usr/bin/python3
"""The quorlin package's measures, run by quorlin-bench (make bench).

    python_bench.py DATA_DIR TCSTOOL

DATA_DIR holds big.tcs (1 GiB), small-samples.tcs (tens of thousands of 80 x 50 strings) and
cluster/ (500 files of such strings, about 1 GiB; see cluster_bench.py). With --cluster-only
DATA_DIR, only the cluster measures run.
Each measure runs next to its baseline, alternately, and prints one line in the harness's
format. The exit status is the number of measures that miss their target.
"""
import collections
import io
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

import lmdb
import numpy as np
import quorlin
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cluster_bench  # noqa: E402
import numpy_parser  # noqa: E402
import numpy_vector_parser  # noqa: E402
import loader_bench  # noqa: E402

REPETITIONS = 5


def seconds(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def time_pair(subject, baseline, repetitions=REPETITIONS, before=None):
    """Medians of subject and baseline run alternately; `before`, when given, runs ahead of each
    run and is not timed."""
    def timed(work):
        if before is not None:
            before()
        return seconds(work)

    timed(subject)
    timed(baseline)
    a, b = [], []
    for _ in range(repetitions):
        a.append(timed(subject))
        b.append(timed(baseline))
    return statistics.median(a), statistics.median(b)


def show_time(t):
    if t >= 1:
        return "%.3f s" % t
    if t >= 1e-3:
        return "%.3f ms" % (t * 1e3)
    return "%.1f us" % (t * 1e6)


def report_ratio(name, baseline_name, pair, target):
    ratio = pair[0] / pair[1] if pair[1] > 0 else 0
    passed = ratio <= target
    print("%-44s %11s | %-34s %11s | ratio %5.2f | target <= %4.2f | %s" % (
        name, show_time(pair[0]), baseline_name, show_time(pair[1]), ratio, target,
        "PASS" if passed else "MISS"), flush=True)
    return passed


def report_figure(name, figure):
    print("%-44s %s | report" % (name, figure), flush=True)


def read_raw(path):
    buffer = bytearray(1 << 20)
    with open(path, "rb", buffering=0) as f:
        while f.readinto(buffer):
            pass


def iterate(path):
    with quorlin.open(path) as f:
        for sample in f:
            sample.image


def read_lmdb(path):
    env = lmdb.open(path, readonly=True, lock=False)
    with env.begin() as txn:
        for k in range(1, int(txn.get(b"num-samples")) + 1):
            np.asarray(Image.open(io.BytesIO(txn.get(b"image-%09d" % k))).convert("L"))
    env.close()


def index_pass(path):
    with quorlin.open(path) as f:
        return len(f)


def parse(path):
    for sample in numpy_parser.read_tcs(path):
        sample["image"]


def parse_vectorised(path):
    for sample in numpy_vector_parser.read_tcs(path):
        sample["image"]


def same_columns(a, b):
    return a.keys() == b.keys() and all(
        list(a[k]) == list(b[k]) if a[k].dtype == object else np.array_equal(a[k], b[k]) for k in a)


def check_parsers(path):
    """The vectorised parser gives what quorlin gives: pixels, labels, lines and columns."""
    with quorlin.open(path) as f:
        for s, t in zip(f, numpy_vector_parser.read_tcs(path)):
            if not (np.array_equal(s.image, t["image"]) and s.label == t["label"] and
                    np.array_equal(s.lines, t["lines"])):
                raise SystemExit("the vectorised parser differs from quorlin at offset %d" % t["offset"])
    if not same_columns(quorlin.meta_columns(path), numpy_vector_parser.meta_columns(path)):
        raise SystemExit("the vectorised parser's columns differ from quorlin.meta_columns")


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def write_with_quorlin(samples, path):
    quorlin.write(path, samples)


def write_with_struct(samples, path):
    """The plain script a user would write: each record packed with struct, pixels as bytes."""
    import struct

    with open(path, "wb") as out:
        out.write(struct.pack("<i", 36) + bytes(32))
        for s in samples:
            units = s.label_bytes
            out.write(struct.pack("<HHh", 0, 0, len(s.lines)))
            for x1, y1, x2, y2 in s.lines.tolist():
                out.write(struct.pack("<HHHH", y1, x1, y2, x2))
            out.write(struct.pack("<h", len(units) // 2) + units + struct.pack("<hh", s.height, s.width))
            out.write(s.image.tobytes())


def status_kib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return -1


def memory_probe(path):
    """Prints the resident memory after open, its peak while iterating (keeping the last two
    images aside, as a caller might), and the pixel bytes of the largest sample and page."""
    f = quorlin.open(path)
    after_open = status_kib("VmRSS")
    try:
        with open("/proc/self/clear_refs", "w") as clear:
            clear.write("5")  # the peak counts from here
    except OSError:
        pass
    kept = collections.deque(maxlen=2)
    largest = 0
    page = collections.Counter()
    for sample in f:
        kept.append(sample.image)
        largest = max(largest, sample.image.nbytes)
        page[sample.page] += sample.image.nbytes
    print(after_open, status_kib("VmHWM"), largest, max(page.values()))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--memory-probe":
        memory_probe(sys.argv[2])
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "--cluster-only":
        return cluster_bench.measure(sys.argv[2], report_ratio, report_figure)
    folder, tcstool = sys.argv[1], sys.argv[2]
    big = os.path.join(folder, "big.tcs")
    small = os.path.join(folder, "small-samples.tcs")
    for path in (big, small):
        read_raw(path)  # both sides find the file in the page cache

    def info():
        subprocess.run([tcstool, "info", big], stdout=subprocess.DEVNULL, check=True)

    misses = 0
    misses += not report_ratio("quorlin: iterate the 1 GiB file (numpy)", "read() 1 MiB blocks",
                               time_pair(lambda: iterate(big), lambda: read_raw(big)), 1.5)
    misses += not report_ratio("quorlin: len(f) of the 1 GiB file (index)", "tcstool info on it",
                               time_pair(lambda: index_pass(big), info), 1.3)

    with quorlin.open(big) as f:
        count = len(f)
        picks = random.Random(11).choices(range(count), k=10000)

        def pick():
            for i in picks:
                f[i].image

        took = seconds(pick)
    report_figure("quorlin: 10000 random f[i] after the index",
                  "%s a sample (%d samples in the file)" % (show_time(took / len(picks)), count))

    with quorlin.open(small) as f:
        samples = len(f)
    check_parsers(small)
    misses += not report_ratio("quorlin: iterate %d small samples" % samples,
                               "vectorised numpy parser, the same",
                               time_pair(lambda: iterate(small), lambda: parse_vectorised(small)), 0.35)
    pair = time_pair(lambda: iterate(small), lambda: parse(small), 3)
    report_figure("quorlin: iterate %d small samples" % samples, "%s | numpy + memmap parser, field by field %s "
                  "(ratio %.2f)" % (show_time(pair[0]), show_time(pair[1]), pair[0] / pair[1]))
    misses += not report_ratio("quorlin.meta_columns, %d small samples" % samples,
                               "vectorised numpy parser's columns",
                               time_pair(lambda: quorlin.meta_columns(small),
                                         lambda: numpy_vector_parser.meta_columns(small)), 0.3)
    for name, path in (("small samples", small), ("the 1 GiB file", big)):
        pair = time_pair(lambda: parse(path), lambda: read_raw(path), 3)
        report_figure("numpy parser, %s" % name, "%s, %.1f x read() (%s)" % (
            show_time(pair[0]), pair[0] / pair[1], show_time(pair[1])))

    # What to train from: the database tcstool export writes, read as training code reads it
    # (open, num-samples, decode every image), beside the TCS file read with quorlin.
    database = os.path.join(folder, "small-samples.lmdb")
    shutil.rmtree(database, ignore_errors=True)
    subprocess.run([tcstool, "export", small, "--format", "lmdb", "-o", database],
                   stderr=subprocess.DEVNULL, check=True)
    pair = time_pair(lambda: read_lmdb(database), lambda: iterate(small), 3)
    report_figure("LMDB read back, %d small samples" % samples,
                  "%s | quorlin iterating the TCS file %s (LMDB %.1f x)" % (
                      show_time(pair[0]), show_time(pair[1]), pair[0] / pair[1]))
    shutil.rmtree(database)

    misses += loader_bench.run(small, seconds, show_time)

    with quorlin.open(small) as f:
        held = list(f)
    target = os.path.join(folder, "written.tcs")
    # Each run makes its file new (replacing a file adds a flush to the disk to one side), the
    # file of the run before removed untimed: freeing the other side's pages is neither side's
    # work, and the plain script's file, written in uneven pieces, takes several times longer
    # to free than one written in whole buffers.
    pair = time_pair(lambda: write_with_quorlin(held, target), lambda: write_with_struct(held, target),
                     before=lambda: remove(target))
    os.remove(target)
    # At least 5 times faster: a ratio of at most 0.2.
    misses += not report_ratio("quorlin.write of %d small samples" % len(held),
                               "plain struct script, the same", pair, 0.2)
    del held

    probe = subprocess.run([sys.executable, os.path.abspath(__file__), "--memory-probe", big],
                           capture_output=True, text=True, check=True).stdout.split()
    after_open, peak = int(probe[0]) / 1024, int(probe[1]) / 1024
    largest_sample, largest_page = int(probe[2]) / 2**20, int(probe[3]) / 2**20
    # The probe keeps the last two samples aside, and the one being made and the reader's page
    # come on top of them.
    limit = after_open + 3 * largest_sample + largest_page
    passed = peak <= limit
    misses += not passed
    print("%-44s peak %8.1f MiB | after open %8.1f MiB | limit %8.1f MiB | %s" % (
        "quorlin: peak memory iterating the 1 GiB file", peak, after_open, limit,
        "PASS" if passed else "MISS"), flush=True)
    report_figure("quorlin: memory growth while iterating",
                  "%.1f MiB = %.1f x the largest sample (%.2f MiB), %.1f x the largest page (%.2f MiB)" % (
                      peak - after_open, (peak - after_open) / largest_sample, largest_sample,
                      (peak - after_open) / largest_page, largest_page))
    misses += cluster_bench.measure(folder, report_ratio, report_figure)
    return misses


if __name__ == "__main__":
    sys.exit(main())
