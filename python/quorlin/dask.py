"""Dask collections of TCS files: samples as a bag, metadata and problems as data frames.

    import quorlin.dask

    bag = quorlin.dask.read_tcs("/data/tcs/*.tcs")
    counts = bag.reduction(quorlin.dask.label_counts, quorlin.dask.merge_counts).compute()

Nothing here opens a data file in the calling process. A glob is expanded where it is given
(the caller must be able to list the folder, not read the files), and every path goes into
the graph made absolute, so that workers started in another folder find the same files.

read_tcs plans in tasks of their own, run on the scheduler in use (the workers of a
dask.distributed Client, else local threads): each reads one file's record index (one pass
that skips the pixels) where it runs and sends back only where the file's partitions begin and
how many samples each holds, a few numbers a partition however many records the file has. The
bag is built from those plans; each partition is then read by whichever worker runs it, as a
pure function of its runs: for each, the file's path, the run's first record and offset, its
count and what the file was at planning (its length, time of last writing and inode). A worker that dies is
replaced and its partitions read again with the same result; a partition whose file has
changed since (another length, another file, or written since) fails with OSError naming the
file rather than read records where there are none any more.

read_tcs_meta and read_problems give data frames read in pixel-skipping passes, one partition
a file, and are built without running anything.
"""

import collections
import errno
import os
import socket
import sys
from typing import TYPE_CHECKING, Any, Counter, Dict, Iterable, List, Optional, Sequence, Tuple, Union, cast

import dask
import dask.bag
import dask.base
from dask.delayed import Delayed

import quorlin
from quorlin._errors import naming_the_file
from quorlin._meta import META_COLUMNS
from quorlin._paths import tcs_paths

if TYPE_CHECKING:
    import dask.dataframe

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_Paths = Union[_Path, Iterable[_Path]]

DEFAULT_SAMPLES_PER_PARTITION = 1000


def _paths(paths_or_glob: _Paths) -> List[Union[str, bytes]]:
    """The files named (paths, folders, glob patterns, expanded here), each made absolute here."""
    return [os.path.abspath(path) for path in tcs_paths(paths_or_glob)]


def _machine() -> str:
    """This machine's boot, so that device numbers are compared only where they mean the same."""
    try:
        with open("/proc/sys/kernel/random/boot_id", encoding="ascii") as boot:
            return boot.read().strip()
    except OSError:
        return socket.gethostname()


# (machine, st_dev, st_ino, st_size, st_mtime_ns) of a file as the bag was planned.
_Planned = Tuple[str, int, int, int, int]
# A run of one file's sound records: its first record's number and offset, and how many.
_Run = Tuple[int, int, int]
# One file's plan: what the file was, and its runs of up to samples_per_partition records.
_Plan = Tuple[_Planned, List[_Run]]

# At most this many files are planned by one task, and fewer when there are few: a task for
# each small file would cost the scheduler more than the planning itself.
_MAX_FILES_PER_PLAN_TASK = 16
_PLAN_TASKS_WANTED = 64


def _plan_file(path: Union[str, bytes], samples_per_partition: int, strict: bool, skip_empty: bool) -> _Plan:
    """What the file is, and where its runs begin and how long they are; never the record list."""
    try:
        with quorlin.open(path, strict=strict, skip_empty=skip_empty) as f:
            places = f.places()
            planned = (_machine(), *f.identity())
    except quorlin.DamagedFileError as error:
        # The error travels to a client that has no TcsFile: it names the file.
        raise naming_the_file(path, error) from None
    runs = []
    for start in range(0, len(places), samples_per_partition):
        count = min(samples_per_partition, len(places) - start)
        runs.append((int(places[start, 0]), int(places[start, 1]), count))
    return planned, runs


def _plan_files(paths: Sequence[Union[str, bytes]], samples_per_partition: int, strict: bool,
                skip_empty: bool) -> List[_Plan]:
    """Runs on a worker: the plans of a few files."""
    return [_plan_file(path, samples_per_partition, strict, skip_empty) for path in paths]


def _plan(paths: Sequence[Union[str, bytes]], samples_per_partition: int, strict: bool, skip_empty: bool,
          scheduler: Optional[str]) -> List[_Plan]:
    """Every file's plan, made by tasks on the scheduler in use, in the order of the paths."""
    per_task = max(1, min(_MAX_FILES_PER_PLAN_TASK, -(-len(paths) // _PLAN_TASKS_WANTED)))
    batches = [paths[k:k + per_task] for k in range(0, len(paths), per_task)]
    tasks = [dask.delayed(_plan_files, pure=False)(batch, samples_per_partition, strict, skip_empty)
             for batch in batches]
    return [plan for batch in dask.compute(*tasks, scheduler=scheduler) for plan in batch]


# A partition: runs of records, (path, run, planned) each, read one after another.
_Partition = List[Tuple[Union[str, bytes], _Run, _Planned]]


def _partitions(paths: Sequence[Union[str, bytes]], plans: Sequence[_Plan],
                samples_per_partition: int) -> List[_Partition]:
    """The runs of every file in order, packed whole into partitions of up to
    samples_per_partition records: the runs of small files share a partition, as many a
    partition as fit, so that many small files do not make as many small tasks."""
    partitions: List[_Partition] = []
    current: _Partition = []
    room = samples_per_partition
    for path, (planned, runs) in zip(paths, plans):
        for record, offset, count in runs:
            if count > room:
                partitions.append(current)
                current, room = [], samples_per_partition
            current.append((path, (record, offset, count), planned))
            room -= count
    if current:
        partitions.append(current)
    return partitions


def _check_unchanged(path: Union[str, bytes], f: quorlin.TcsFile, planned: _Planned) -> None:
    """Raises OSError unless f is the file, as it was, whose records the partition places."""
    machine, device, inode, size, written = planned
    now_device, now_inode, now_size, now_written = f.identity()
    if now_size != size:
        what = f"the file has changed since the bag was planned ({size} bytes then, {now_size} now)"
    elif now_inode != inode or (machine == _machine() and now_device != device):
        what = "the path names another file than when the bag was planned"
    elif now_written != written:
        what = "the file has been written since the bag was planned"
    else:
        return
    raise OSError(errno.ESTALE, what, path)


def _record(path: Union[str, bytes], sample: quorlin.Sample) -> Dict[str, Any]:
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


def _read_partition(runs: _Partition, skip_empty: bool) -> List[Dict[str, Any]]:
    """Reads one partition's records on a worker: the same records for the same arguments."""
    records: List[Dict[str, Any]] = []
    for path, (record, offset, count), planned in runs:
        with quorlin.open(path, skip_empty=skip_empty) as f:
            _check_unchanged(path, f, planned)
            records += [_record(path, sample) for sample in f.read_from(record, offset, count)]
    return records


def read_tcs(paths_or_glob: _Paths, samples_per_partition: int = DEFAULT_SAMPLES_PER_PARTITION,
             strict: bool = False, skip_empty: bool = False, scheduler: Optional[str] = None) -> dask.bag.Bag:
    """A dask.bag of the sound samples of one or many TCS files, in file order.

    paths_or_glob: a path, a folder (its *.tcs files), a glob pattern ("/data/*.tcs") or a list
    of them, expanded here; a path that names an existing file is taken as it is, not as a
    pattern. Each sample is a dict
    with path (absolute), record, page, offset, width, height, label, label_bytes, lines (numpy
    int32, (n, 4)) and image (numpy uint8, (height, width)). A partition holds up to
    samples_per_partition samples: a file's records are cut into runs of that many, and runs
    of small files are put together, whole, while they fit.

    The files are planned before this returns, by tasks run on the scheduler in use (a
    distributed Client's workers, else `scheduler` as dask.compute takes it, by default local
    threads), never by reading the files here. Damaged records are left out; with strict=True
    a file with any problem fails its planning task, and this raises DamagedFileError naming
    the file, the record and the problem. skip_empty=True leaves out empty records (no lines,
    no label, no pixels), as quorlin.open(..., skip_empty=True). OSError when a file cannot be read; a partition whose
    file has changed since it was planned raises OSError (errno ESTALE) naming the file.
    """
    if samples_per_partition < 1:
        raise ValueError("samples_per_partition must be at least 1")
    paths = _paths(paths_or_glob)
    plans = _plan(paths, samples_per_partition, strict, skip_empty, scheduler)
    partitions = _partitions(paths, plans, samples_per_partition)
    if not partitions:
        return dask.bag.from_sequence([], npartitions=1)
    # One task a partition, named by what it reads: the same plan gives the same names.
    name = "read-tcs-" + dask.base.tokenize(partitions, skip_empty)
    graph = {(name, k): (_read_partition, runs, skip_empty) for k, runs in enumerate(partitions)}
    return dask.bag.Bag(graph, name, len(partitions))


def label_counts(records: Iterable[Dict[str, Any]]) -> Counter[str]:
    """The characters of the labels of a partition of read_tcs, counted: for bag.reduction."""
    counts: Counter[str] = collections.Counter()
    for record in records:
        counts.update(record["label"])
    return counts


def merge_counts(counts: Iterable[Counter[str]]) -> Counter[str]:
    """The sum of the partitions' counts: the aggregate of bag.reduction(label_counts, ...)."""
    total: Counter[str] = collections.Counter()
    for part in counts:
        total.update(part)
    return total


def _empty_frame(columns: Dict[str, str]) -> Any:
    import pandas

    return pandas.DataFrame({name: pandas.Series(dtype=kind) for name, kind in columns.items()})


DEFAULT_FILES_PER_PARTITION = 16


def _meta_part(paths: Sequence[Union[str, bytes]]) -> Any:
    """Runs on a worker: the tables of a few files, one after another."""
    import pandas

    frames = [quorlin.read_meta(path) for path in paths]
    return pandas.concat(frames, ignore_index=True) if len(frames) > 1 else frames[0]


def read_tcs_meta(paths_or_glob: _Paths,
                  files_per_partition: int = DEFAULT_FILES_PER_PARTITION) -> "dask.dataframe.DataFrame":
    """A dask.dataframe with one row a sound sample of one or many TCS files, in file order.

    Columns: file (absolute path), record (from 1), offset, width, height, line_count,
    label and label_length, as quorlin.read_meta gives them, read on the workers in passes
    that skip the pixels; a partition holds up to files_per_partition files (many small
    files in a partition each would cost the scheduler more than reading them). paths_or_glob
    as read_tcs takes it. Building it runs nothing; OSError from compute() when a file cannot
    be read.
    """
    import dask.dataframe

    if files_per_partition < 1:
        raise ValueError("files_per_partition must be at least 1")
    paths = _paths(paths_or_glob)
    parts = [dask.delayed(_meta_part, pure=False)(paths[k:k + files_per_partition])
             for k in range(0, len(paths), files_per_partition)]
    table = dask.dataframe.from_delayed(parts, meta=_empty_frame(META_COLUMNS), verify_meta=False)
    return cast("dask.dataframe.DataFrame", table)


def label_histogram(source: Union["dask.dataframe.DataFrame", _Paths],
                    files_per_partition: int = DEFAULT_FILES_PER_PARTITION) -> Delayed:
    """The label characters of the sound samples counted, a partition at a time: a delayed
    collections.Counter (compute() it). Each task sends back one Counter.

    source: paths or a glob as read_tcs takes them, each task counting the labels of up to
    files_per_partition files straight from a pass that skips the pixels (no table is made:
    the fastest way); or read_tcs_meta's table, counted by its partitions.
    """
    # A table can only come from a program that has imported dask.dataframe (and pandas): a
    # caller with paths does not pay a third of a second to import them here.
    frames = sys.modules.get("dask.dataframe")
    if frames is not None and isinstance(source, frames.DataFrame):
        parts = source["label"].to_delayed()
        counts = [dask.delayed(_count_labels, pure=True)(part) for part in parts]
    else:
        if files_per_partition < 1:
            raise ValueError("files_per_partition must be at least 1")
        paths = _paths(source)
        counts = [dask.delayed(_count_file_labels, pure=False)(paths[k:k + files_per_partition])
                  for k in range(0, len(paths), files_per_partition)]
    return dask.delayed(merge_counts, pure=True)(counts)


def _count_labels(labels: Any) -> Counter[str]:
    return collections.Counter("".join(labels))


def _count_file_labels(paths: Sequence[Union[str, bytes]]) -> Counter[str]:
    counts: Counter[str] = collections.Counter()
    for path in paths:
        counts.update("".join(quorlin.meta_columns(path)["label"]))
    return counts


PROBLEM_COLUMNS = {"file": "object", "record": "int64", "offset": "int64", "what": "object"}


def _problems_part(paths: Sequence[Union[str, bytes]]) -> Any:
    """Runs on a worker: the problems of a few files, one after another."""
    import pandas

    rows = []
    for path in paths:
        with quorlin.open(path) as f:
            problems = f.problems
        name = os.fsdecode(path)
        rows += [(name, *problem) for problem in problems]
    frame = pandas.DataFrame(rows, columns=list(PROBLEM_COLUMNS))
    return frame.astype(PROBLEM_COLUMNS, copy=False)


def read_problems(paths_or_glob: _Paths,
                  files_per_partition: int = DEFAULT_FILES_PER_PARTITION) -> "dask.dataframe.DataFrame":
    """A dask.dataframe of every problem of one or many TCS files: file (absolute path),
    record (0 for the header or a place between records), offset and what, as tcstool info
    --json lists them, in file order; read on the workers in passes that skip the pixels, a
    partition holding up to files_per_partition files, as read_tcs_meta groups them.
    paths_or_glob as read_tcs takes it. OSError from compute() when a file cannot be read.
    """
    import dask.dataframe

    if files_per_partition < 1:
        raise ValueError("files_per_partition must be at least 1")
    paths = _paths(paths_or_glob)
    parts = [dask.delayed(_problems_part, pure=False)(paths[k:k + files_per_partition])
             for k in range(0, len(paths), files_per_partition)]
    table = dask.dataframe.from_delayed(parts, meta=_empty_frame(PROBLEM_COLUMNS), verify_meta=False)
    return cast("dask.dataframe.DataFrame", table)


__all__ = ["DEFAULT_FILES_PER_PARTITION", "DEFAULT_SAMPLES_PER_PARTITION", "label_counts", "label_histogram",
           "merge_counts", "read_problems", "read_tcs", "read_tcs_meta"]
