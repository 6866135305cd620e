"""Dask bags of TCS samples.

    import quorlin.dask

    bag = quorlin.dask.read_tcs("/data/tcs/*.tcs")
    counts = bag.pluck("label").map(list).flatten().frequencies().compute()

The bag is partitioned by file and record range. Building it reads each file's record index
where read_tcs is called (one pass that skips the pixels); each partition carries only its
file's path, what the file was (its length, time of last writing and inode) and the places of
its records, and is read by whichever worker runs it, with the same call on one machine or on
a dask.distributed cluster. A partition whose file has changed since the bag was built fails
with OSError naming the file, rather than read records where there are none any more.
"""

import errno
import glob
import os
import socket
from typing import Any, Dict, Iterable, List, Sequence, Tuple, Union

import dask
import dask.bag

import quorlin

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

DEFAULT_SAMPLES_PER_PARTITION = 1000


def _paths(paths_or_glob: Union[_Path, Iterable[_Path]]) -> List[_Path]:
    if isinstance(paths_or_glob, (str, bytes, os.PathLike)):
        pattern = os.fspath(paths_or_glob)
        # A file of that name is taken as it is, even when its name holds [, * or ?.
        if glob.has_magic(pattern) and not os.path.lexists(pattern):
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


def _machine() -> str:
    """This machine's boot, so that device numbers are compared only where they mean the same."""
    try:
        with open("/proc/sys/kernel/random/boot_id", encoding="ascii") as boot:
            return boot.read().strip()
    except OSError:
        return socket.gethostname()


# (machine, st_dev, st_ino, st_size, st_mtime_ns) of a file as the bag was planned.
_Planned = Tuple[str, int, int, int, int]


def _check_unchanged(path: _Path, f: quorlin.TcsFile, planned: _Planned) -> None:
    """Raises OSError unless f is the file, as it was, whose records the partition places."""
    machine, device, inode, size, written = planned
    now_device, now_inode, now_size, now_written = f._identity()
    if now_size != size:
        what = f"the file has changed since the bag was planned ({size} bytes then, {now_size} now)"
    elif now_inode != inode or (machine == _machine() and now_device != device):
        what = "the path names another file than when the bag was planned"
    elif now_written != written:
        what = "the file has been written since the bag was planned"
    else:
        return
    raise OSError(errno.ESTALE, what, path)


def _read_partition(path: _Path, places: Sequence[Any], planned: _Planned) -> List[Dict[str, Any]]:
    """Reads the records at the given places of one file: runs on a worker."""
    with quorlin.open(path) as f:
        _check_unchanged(path, f, planned)
        return [_record(path, sample) for sample in f._read_at(places)]


def read_tcs(paths_or_glob: Union[_Path, Iterable[_Path]],
             samples_per_partition: int = DEFAULT_SAMPLES_PER_PARTITION) -> dask.bag.Bag:
    """A dask.bag of the sound samples of one or many TCS files, in file order.

    paths_or_glob: a path, a glob pattern ("/data/*.tcs") or a list of paths; a path that
    names an existing file is taken as it is, not as a pattern. Each sample is a dict with
    path, record, page, offset, width, height, label, label_bytes, lines (numpy int32, (n, 4))
    and image (numpy uint8, (height, width)). Each partition holds up to samples_per_partition
    samples of one file. A partition whose file has changed since read_tcs was called (another
    length, another file, or written since) raises OSError (errno ESTALE) naming the file.
    """
    if samples_per_partition < 1:
        raise ValueError("samples_per_partition must be at least 1")
    parts = []
    machine = _machine()
    for path in _paths(paths_or_glob):
        with quorlin.open(path) as f:
            places = f._places()
            planned = (machine, *f._identity())
        for start in range(0, len(places), samples_per_partition):
            chunk = places[start:start + samples_per_partition]
            parts.append(dask.delayed(_read_partition, pure=True)(path, chunk, planned))
    if not parts:
        return dask.bag.from_sequence([], npartitions=1)
    return dask.bag.from_delayed(parts)
