"""Dask bags of TCS samples.

    import quorlin.dask

    bag = quorlin.dask.read_tcs("/data/tcs/*.tcs")
    counts = bag.pluck("label").map(list).flatten().frequencies().compute()

The bag is partitioned by file and record range. Building it reads each file's record index
where read_tcs is called (one pass that skips the pixels); each partition carries only its
file's path and the places of its records, and is read by whichever worker runs it, with the
same call on one machine or on a dask.distributed cluster.
"""

import glob
import os
from typing import Any, Dict, Iterable, List, Sequence, Union

import dask
import dask.bag

import quorlin

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

DEFAULT_SAMPLES_PER_PARTITION = 1000


def _paths(paths_or_glob: Union[_Path, Iterable[_Path]]) -> List[_Path]:
    if isinstance(paths_or_glob, (str, bytes, os.PathLike)):
        pattern = os.fspath(paths_or_glob)
        if glob.has_magic(pattern):
            found = sorted(glob.glob(pattern))
            if not found:
                raise FileNotFoundError(f"no file matches {pattern!r}")
            return found
        return [pattern]
    return [os.fspath(p) for p in paths_or_glob]


def _record(path: _Path, sample: quorlin.Sample) -> Dict[str, Any]:
    return {
        "path": path,
        "record": sample.record,
        "page": sample.page,
        "offset": sample.offset,
        "width": sample.width,
        "height": sample.height,
        "label": sample.label,
        "label_bytes": sample.label_bytes,
        "lines": sample.lines,
        "image": sample.image,
    }


def _read_partition(path: _Path, places: Sequence[Any]) -> List[Dict[str, Any]]:
    """Reads the records at the given places of one file: runs on a worker."""
    with quorlin.open(path) as f:
        return [_record(path, sample) for sample in f._read_at(places)]


def read_tcs(paths_or_glob: Union[_Path, Iterable[_Path]],
             samples_per_partition: int = DEFAULT_SAMPLES_PER_PARTITION) -> dask.bag.Bag:
    """A dask.bag of the sound samples of one or many TCS files, in file order.

    paths_or_glob: a path, a glob pattern ("/data/*.tcs") or a list of paths. Each sample is a
    dict with path, record, page, offset, width, height, label, label_bytes, lines (numpy
    int32, (n, 4)) and image (numpy uint8, (height, width)). Each partition holds up to
    samples_per_partition samples of one file.
    """
    if samples_per_partition < 1:
        raise ValueError("samples_per_partition must be at least 1")
    parts = []
    for path in _paths(paths_or_glob):
        with quorlin.open(path) as f:
            places = f._places()
        for start in range(0, len(places), samples_per_partition):
            chunk = places[start:start + samples_per_partition]
            parts.append(dask.delayed(_read_partition, pure=True)(path, chunk))
    if not parts:
        return dask.bag.from_sequence([], npartitions=1)
    return dask.bag.from_delayed(parts)
