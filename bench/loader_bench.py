"""Feeding a PyTorch model: quorlin.torch.TcsDataset beside the map-style dataset a user
writes by hand (the files indexed once with struct, each item a slice of a numpy.memmap), and
random f[i]. Run by python_bench.py; prints lines in the harness's format."""
import random
import struct
import time

import numpy as np
import torch.utils.data
from torch.utils.data import DataLoader

import quorlin
from quorlin.torch import TcsDataset

import numpy_parser

BATCH = 32
EPOCHS = 3  # measured after the first
FILES = 4  # the small-samples file, given this many times


class MemmapDataset(torch.utils.data.Dataset):
    """The plain dataset: every record's pixel offset, size and label found once with struct
    over a numpy.memmap, each item a copy of its slice of the map."""

    def __init__(self, paths):
        self.maps = []
        self.items = []
        for k, path in enumerate(paths):
            data = np.memmap(path, dtype=np.uint8, mode="r")
            self.maps.append(data)
            (pos,) = struct.unpack_from("<i", data, 0)
            while pos < len(data):
                (count,) = struct.unpack_from("<h", data, pos + 4)
                pos += 6 + 8 * max(count, 0)
                (units,) = struct.unpack_from("<h", data, pos)
                label = numpy_parser.normalize(data[pos + 2:pos + 2 + 2 * units].tobytes()).decode("gb2312")
                pos += 2 + 2 * units
                height, width = struct.unpack_from("<hh", data, pos)
                pos += 4
                self.items.append((k, pos, height, width, label))
                pos += width * height

    def __len__(self):
        return len(self.items)

    def __getitem__(self, i):
        k, pos, height, width, label = self.items[i]
        return np.array(self.maps[k][pos:pos + width * height]).reshape(height, width), label


def raw(batch):
    """Batches as they come, (image, label) pairs: the images differ in size."""
    return batch


def loader_rates(datasets, workers, seconds):
    """Each dataset's samples a second through a DataLoader, as training reads them: the first
    epoch (the workers started, the page cache filled), and then whole epochs, the median of
    three, the datasets taking turns. The memmap dataset's own index has touched every page of
    its maps already, so only those measured after an epoch compare like with like."""
    loaders = [DataLoader(data, batch_size=BATCH, shuffle=True, num_workers=workers, collate_fn=raw,
                          persistent_workers=workers > 0, generator=torch.Generator().manual_seed(5))
               for data in datasets]

    def epoch(loader):
        return lambda: [None for _ in loader]

    first = [len(data) / seconds(epoch(loader)) for data, loader in zip(datasets, loaders)]
    took = [[] for _ in loaders]
    for _ in range(EPOCHS):
        for k, loader in enumerate(loaders):
            took[k].append(seconds(epoch(loader)))
    return first, [len(data) / sorted(t)[len(t) // 2] for data, t in zip(datasets, took)]


def run(small, seconds, show_time):
    """The measures; returns how many missed their target."""
    misses = 0
    paths = [small] * FILES
    start = time.perf_counter()
    ours = TcsDataset(paths)
    ours_index = time.perf_counter() - start
    start = time.perf_counter()
    plain = MemmapDataset(paths)
    plain_index = time.perf_counter() - start
    print("%-44s %s | %-34s %s | report" % (
        "TcsDataset: index %d x %d samples" % (FILES, len(ours) // FILES), show_time(ours_index),
        "memmap dataset: its own index", show_time(plain_index)), flush=True)
    for workers in (0, 2):
        (first_ours, first_plain), (a, b) = loader_rates([ours, plain], workers, seconds)
        passed = a >= b
        misses += not passed
        print("%-44s %8.0f /s | %-34s %8.0f /s | ratio %5.2f | target >= 1.00 (goal 1.5) | %s" % (
            "DataLoader over TcsDataset, %d workers" % workers, a,
            "memmap dataset, the same", b, a / b, "PASS" if passed else "MISS"), flush=True)
        print("%-44s %s | report" % (
            "DataLoader: the first epoch, %d workers" % workers,
            "TcsDataset %.0f /s, memmap dataset %.0f /s (ratio %.2f)" % (
                first_ours, first_plain, first_ours / first_plain)), flush=True)

    f = quorlin.open(small)
    picks = random.Random(3).choices(range(len(f)), k=20000)

    def pick():
        for i in picks:
            f[i]

    def pick_plain():
        for i in picks:
            plain[i]

    pick()
    ours_each = min(seconds(pick) for _ in range(3)) / len(picks)
    plain_each = min(seconds(pick_plain) for _ in range(3)) / len(picks)
    passed = ours_each <= 8e-6
    misses += not passed
    print("%-44s %11s | %-34s %11s | ratio %5.2f | target <= 8 us | %s" % (
        "quorlin: random f[i], small samples", show_time(ours_each),
        "memmap dataset item, the same", show_time(plain_each), ours_each / plain_each,
        "PASS" if passed else "MISS"), flush=True)
    return misses
