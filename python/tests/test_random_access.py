"""Samples picked at random, one by one or in batches; empty records; a file's record index
carried by pickle; a sample's stored label carried by pickle."""

import ctypes
import errno
import os
import pickle
import random
import shutil
import signal
import subprocess
import sys

import numpy as np
import pytest

import quorlin
from quorlin import _quorlin
import tcsbytes


def fields(s):
    return (s.record, s.offset, s.label, s.label_units, s.image.tobytes(), s.lines.tobytes())


def bytes_read():
    """What this process has read from files so far (read and pread calls), as the kernel counts it."""
    with open("/proc/self/io", encoding="ascii") as io:
        return next(int(line.split()[1]) for line in io if line.startswith("rchar:"))


@pytest.fixture(scope="module")
def big_samples(tmp_path_factory):
    """60 records of 200 x 100 pixels, each a little different."""
    path = tmp_path_factory.mktemp("big") / "big.tcs"
    records = [tcsbytes.record(200, 100, b"%c\0" % (0x30 + k % 10), lines=[(k, 1, 2, 3)],
                               pixels=bytes([k]) * 20000) for k in range(60)]
    return path, tcsbytes.write(path, records)


def test_a_sample_picked_at_random_reads_its_own_bytes_and_no_more(big_samples):
    path, offsets = big_samples
    f = quorlin.open(path)
    sizes = np.diff(offsets + [path.stat().st_size])
    picks = list(range(0, 60, 7)) + list(range(59, 0, -9))
    f[59]  # opens the reader
    before = bytes_read()
    got = [f[i] for i in picks]
    read = bytes_read() - before
    assert [s.record for s in got] == [i + 1 for i in picks]
    assert all(s.image[0, 0] == i for s, i in zip(got, picks))
    # Each record once (and the few bytes of /proc/self/io); a whole buffer read ahead would
    # be 256 KiB a pick.
    assert read <= sum(sizes[i] for i in picks) + 1024, read


def test_batches_are_copied_out_of_a_map_from_the_second_on(big_samples):
    f = quorlin.open(big_samples[0])
    f[0].label  # opens the reader, and the label decoder (which reads its tables)

    def read(pick):
        before = bytes_read()
        got = pick_from(f, pick)
        return bytes_read() - before, got

    # Each record of the first batch read from the file; none of the later ones, nor of a
    # slice, which is a batch too; a record on its own is still read.
    assert read([3, 5, 9])[0] > 3 * 20000
    for pick in ([2, 6, 10], [11, 3], slice(20, 30)):
        took, got = read(pick)
        assert took < 1024 and [s.image[0, 0] for s in got] == [s.record - 1 for s in got]
    # The plain items of a data set's batch too.
    took, got = read(("items", [16, 7]))
    assert took < 1024 and [image[0, 0] for image, _ in got] == [16, 7]
    assert read(40)[0] > 20000
    # A file released between batches, as a data set that reopens its files in turn does,
    # reads each batch from the file: it is never mapped for one batch.
    f.release()
    assert read([12, 13])[0] > 2 * 20000
    f.release()
    assert read([14, 15])[0] > 2 * 20000


@pytest.mark.parametrize("keys", [
    [5, 1, 22, 1, -1],
    (3, 2),
    np.array([7, 0, 7], dtype=np.int64),
    np.array([2, 4], dtype=np.uint16),
    [],
])
def test_a_batch_of_indices_is_the_samples_in_the_order_asked(demo, keys):
    f = quorlin.open(demo)
    one_by_one = [fields(f[int(i)]) for i in keys]
    assert [fields(s) for s in f[keys]] == one_by_one
    assert [fields(s) for s in f.__getitems__(keys)] == one_by_one


@pytest.mark.parametrize("keys, error", [
    ([0, 23], IndexError),
    ([-24], IndexError),
    ([1.5], TypeError),
    (np.zeros((2, 2), dtype=int), TypeError),
    ("12", TypeError),
])
def test_a_batch_with_a_wrong_index_is_refused_whole(demo, keys, error):
    with pytest.raises(error):
        quorlin.open(demo)[keys]


@pytest.fixture(scope="module")
def padded(tmp_path_factory):
    """Three records and then 1,200 zero bytes: 100 empty records."""
    path = tmp_path_factory.mktemp("padded") / "padded.tcs"
    tcsbytes.write(path, [tcsbytes.record(4, 3), tcsbytes.record(0, 0, label=b"A\0"),
                          tcsbytes.record(0, 0, label=b"", lines=[(1, 2, 3, 4)])])
    with open(path, "ab") as out:
        out.write(bytes(1200))
    return path


def test_skip_empty_leaves_out_records_with_nothing_in_them(padded):
    every = quorlin.open(padded)
    assert (len(every), every.empty_records, every.skip_empty) == (103, 100, False)
    kept = quorlin.open(padded, skip_empty=True)
    assert (len(kept), kept.empty_records, kept.skip_empty) == (3, 0, True)
    # A sample with only a label, or only lines, is not empty.
    assert [s.record for s in kept] == [s.record for s in kept[:]] == [1, 2, 3]
    assert len(kept.page(2)) == 5, "pages still show every record, as the viewer does"
    assert pickle.loads(pickle.dumps(kept)).skip_empty


def unpickled_len_and_bytes_read(state):
    code = ("import pickle, sys, quorlin\n"
            "def read():\n"
            "    with open('/proc/self/io') as io:\n"
            "        return next(int(l.split()[1]) for l in io if l.startswith('rchar:'))\n"
            "f = pickle.loads(sys.stdin.buffer.read())\n"
            "before = read()\n"
            "n = len(f)\n"
            "print(n, read() - before, len(f.problems))\n")
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    done = subprocess.run([sys.executable, "-c", code], input=state, capture_output=True, check=True, env=env)
    return tuple(map(int, done.stdout.split()))


def test_a_file_pickles_with_its_record_index_while_it_is_the_same_file(big_samples, seeds, tmp_path):
    path = tmp_path / "copy.tcs"
    path.write_bytes(big_samples[0].read_bytes() + (seeds / "damaged-middle.tcs").read_bytes()[40:])
    f = quorlin.open(path)
    # At least a head of each of the 60 large records (the pass reads no pixels), against the
    # few bytes below when the index comes along.
    assert unpickled_len_and_bytes_read(pickle.dumps(f))[1] > 10 * 1024, "no index yet: it is read there"
    n, problems = len(f), len(f.problems)
    assert problems > 0
    # Only the few bytes of /proc/self/io, no record.
    count, read, told = unpickled_len_and_bytes_read(pickle.dumps(f))
    assert (count, told) == (n, problems) and read < 1024
    # Changed since: the index is read again, from the file as it is now.
    state = pickle.dumps(f)
    with open(path, "ab") as out:
        out.write(tcsbytes.record(2, 2))
    assert unpickled_len_and_bytes_read(state)[0] == n + 1


def test_a_pickled_index_that_no_file_has_is_refused(demo):
    f = quorlin.open(demo)
    len(f)
    path, strict, index, skip = f.__getstate__()
    status, header, records, entries, starts, problems = index
    for bad in [
        (status, header, records, entries[24:] + entries[:24], starts, problems),  # out of order
        (status, header, 1, entries, starts, problems),  # more entries than records
        (status, header, records, entries[:-1], starts, problems),  # not whole entries
        (status, header, records, entries, starts[::-1], problems),
        (status, header, records, entries, starts, [(1, 2)]),
        (status[:3], header, records, entries, starts, problems),
        (status, header, records, entries, starts, problems, 7),
    ]:
        with pytest.raises(ValueError, match="record index"):
            quorlin.TcsFile.__new__(quorlin.TcsFile).__setstate__((path, strict, bad, skip))


def test_a_pickled_sample_is_written_as_it_stood(demo, tmp_path):
    with quorlin.open(demo) as f:
        samples = list(f)
    copies = [pickle.loads(pickle.dumps(s)) for s in samples]
    assert [s.label_units for s in copies] == [s.label_units for s in samples]
    quorlin.write(tmp_path / "again.tcs", copies, header=quorlin.open(demo))
    assert (tmp_path / "again.tcs").read_bytes() == demo.read_bytes()
    # A state kept by an earlier version has no stored form: refused, not written with no label.
    old = quorlin.Sample._from_state(*samples[0].__reduce__()[1][:8])
    with pytest.raises(ValueError):
        quorlin.write(tmp_path / "old.tcs", [old])
    assert not (tmp_path / "old.tcs").exists()


def batches(f, count):
    """Reads count batches of f: from the second on, they are copied out of a map of the file."""
    for k in range(count):
        f[[k, k + 2, k + 1]]


@pytest.fixture
def a_handler_of_another():
    """A SIGBUS handler installed from C, as PyTorch's DataLoader workers install theirs, which
    ends the tests if a bus error reaches it (abort); put back as it was afterwards."""
    libc = ctypes.CDLL(None)
    libc.signal.restype = ctypes.c_void_p
    libc.signal.argtypes = [ctypes.c_int, ctypes.c_void_p]
    before = libc.signal(signal.SIGBUS, ctypes.cast(libc.abort, ctypes.c_void_p).value)
    yield
    libc.signal(signal.SIGBUS, before)


@pytest.mark.parametrize("before", ["nothing read", "a record", "batches", "batches, then a handler of another"])
@pytest.mark.parametrize("into", [0, 7, 5000])
def test_a_record_picked_after_the_file_was_cut_is_not_made_up(big_samples, tmp_path, request, before, into):
    # Cut at record 31, or inside its head, or inside its pixels; with nothing read before, or
    # the records before it just read (their bytes, and maybe its own, held from that read), or
    # read in batches so that the file is mapped, and then a bus error handler of another put
    # in front of ours. Each pick by a file of its own, which meets the cut first there.
    path = tmp_path / "cut.tcs"
    path.write_bytes(big_samples[0].read_bytes())
    offsets = big_samples[1]
    picks = (30, 45, [29, 30], [0, 45], [30, 31], [44, 45], ("read_at", [29, 30]), ("read_at", [0, 45]),
             ("items", [29, 30]), ("items", [44, 0]))
    files = [quorlin.open(path) for _ in picks]
    for f in files:
        assert len(f) == 60
        if before == "a record":
            f[29]
        if before.startswith("batches"):
            batches(f, 3)
    if before.endswith("of another"):
        request.getfixturevalue("a_handler_of_another")
    os.truncate(path, offsets[30] + into)
    for f, pick in zip(files, picks):
        assert f[29].image[0, 0] == 29
        assert [s.record for s in f[[28, 29]]] == [29, 30]
        with pytest.raises(quorlin.DamagedFileError) as raised:
            pick_from(f, pick)
        assert raised.value.what


def pick_from(f, pick):
    """f[pick]; for ("read_at", rows) f.read_at of those rows of f.places(); for ("items",
    rows) the plain items of a data set of f alone, as TcsDataset's batches make them."""
    if isinstance(pick, tuple):
        kind, rows = pick
        if kind == "items":
            return _quorlin._dataset_items(rows, [len(f)], lambda k: f)
        return f.read_at(f.places()[rows])
    return f[pick]


def test_a_batch_cut_inside_a_page_is_not_read_as_zeros(tmp_path):
    # Records of 18 bytes, many to a page: through the map, those after a new end inside a
    # page would read as zeros, which make sound empty records.
    path = tmp_path / "small.tcs"
    offsets = tcsbytes.write(path, [tcsbytes.record(2, 2, pixels=b"\1\2\3\4")] * 3000)
    cut = offsets[2000] + 5
    page_end = (cut // 4096 + 1) * 4096
    after = [i for i in range(2000, 3000) if offsets[i] + 18 <= page_end]
    assert len(after) > 10
    picks = (after, after[1:3], [1999, 2000], ("read_at", after), ("items", after))
    files = [quorlin.open(path) for _ in picks]
    for f in files:
        batches(f, 3)
    os.truncate(path, cut)
    for f, pick in zip(files, picks):
        assert f[[1998, 1999]][1].image.tobytes() == b"\1\2\3\4"
        with pytest.raises(quorlin.DamagedFileError):
            pick_from(f, pick)


@pytest.mark.parametrize("pick", [1, slice(1, 6), [4, 1], ("items", [1, 4]), ("mapped", [4, 1])])
def test_a_file_written_over_in_place_is_not_read_as_the_records_of_the_index(tmp_path, pick):
    # Another TCS file copied over the path keeps the inode: at the indexed offsets its bytes
    # read as other records, its zero pixels as sound empty ones.
    path = tmp_path / "in-place.tcs"
    tcsbytes.write(path, [tcsbytes.record(3 + k, 4 + k) for k in range(8)])
    other = tmp_path / "other.tcs"
    tcsbytes.write(other, [tcsbytes.record(50, 40, pixels=bytes(2000))] * 8)
    f = quorlin.open(path)
    assert len(f) == 8
    if isinstance(pick, tuple) and pick[0] == "mapped":
        batches(f, 3)
        pick = pick[1]
    inode = path.stat().st_ino
    shutil.copyfile(other, path)
    assert path.stat().st_ino == inode
    with pytest.raises(OSError) as raised:
        pick_from(f, pick)
    assert raised.value.errno == errno.ESTALE and raised.value.filename == str(path)
    assert "has changed since it was indexed" in str(raised.value)


def test_a_pickled_index_shifted_by_a_record_reads_no_record_in_its_place(tmp_path):
    path = tmp_path / "sizes.tcs"
    tcsbytes.write(path, [tcsbytes.record(3 + k, 2 + k, b"%c\0" % (0x30 + k)) for k in range(8)])
    f = quorlin.open(path)
    len(f)
    name, strict, index, skip = f.__getstate__()
    status, header, records, entries, starts, problems = index

    def unpickled(words):
        again = quorlin.TcsFile.__new__(quorlin.TcsFile)
        again.__setstate__((name, strict, (status, header, records, words.tobytes(), starts, problems), skip))
        return again

    words = np.frombuffer(entries, np.int64).reshape(-1, 3)
    offsets = words.copy()
    offsets[:-1, 1] = words[1:, 1]  # each record placed where the next one begins
    both = words.copy()
    both[:-1, 1:] = words[1:, 1:]  # ...and with its size
    for shifted in (offsets[:-1], both[:-1], both[5:-1]):
        with pytest.raises(ValueError, match="record index"):
            unpickled(shifted)
    # Record 3 alone at record 4's place: nothing to hold it against but the record there.
    with pytest.raises(OSError) as raised:
        unpickled(offsets[2:3])[0]
    assert raised.value.errno == errno.ESTALE


BATCHES_WHILE_A_HANDLER_IS_INSTALLED = """
import os, signal, sys, threading, time, quorlin
path, handler = sys.argv[1], sys.argv[2]
f = quorlin.open(path)
n = len(f)
f[[0, 1]]
f[[0, 1]]  # from here on, batches are copied out of a map of the file
cut = int(f.places()[1][1])
ended = []
def batches():
    try:
        while True:
            f[list(range(n))]
    except quorlin.DamagedFileError:
        ended.append("DamagedFileError")
reading = threading.Thread(target=batches, daemon=True)
reading.start()
time.sleep(0.2)
signal.signal(signal.SIGBUS, {"python": lambda *a: None, "SIG_DFL": signal.SIG_DFL, "SIG_IGN": signal.SIG_IGN}[handler])
os.truncate(path, cut)
reading.join(20)
print(ended[0] if ended else "still copying", flush=True)
os._exit(0)
"""


@pytest.mark.parametrize("handler", ["python", "SIG_DFL", "SIG_IGN"])
def test_a_bus_error_handler_installed_while_a_batch_is_copied_out_of_the_map(tmp_path, handler):
    # The main thread installs its handler and cuts the file while another thread's batch is
    # copied out of the map: the pages cut away must still fault into ours.
    path = tmp_path / "cut.tcs"
    tcsbytes.write(path, [tcsbytes.record(40, 50, pixels=bytes([k % 250]) * 2000) for k in range(3000)])
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    done = subprocess.run([sys.executable, "-c", BATCHES_WHILE_A_HANDLER_IS_INSTALLED, str(path), handler],
                          capture_output=True, timeout=60, env=env, check=False)
    assert (done.returncode, done.stdout.decode().strip()) == (0, "DamagedFileError"), done.stderr.decode()


def test_a_read_at_a_place_that_is_no_record_fails_that_read_only(tmp_path):
    # FF FF inside record 1's pixels reads as a negative label length; record 3's label length
    # is negative until it is mended in place (the index stops before it: two samples).
    path = tmp_path / "places.tcs"
    good = [tcsbytes.record(30, 20, b"%c\0" % (0x30 + k), pixels=b"\xff" * 600) for k in range(6)]
    bad = bytearray(good[2])
    bad[6:8] = b"\xff\xff"
    offsets = tcsbytes.write(path, good[:2] + [bytes(bad)] + good[3:])
    f = quorlin.open(path)
    for place in ([2, offsets[0] + 30], [3, offsets[2]]):
        with pytest.raises(quorlin.DamagedFileError, match="negative") as raised:
            f.read_at([place])
        assert (raised.value.record, raised.value.offset) == tuple(place)
        assert [s.record for s in f.read_at([[4, offsets[3]], [6, offsets[5]]])] == [4, 6]
        assert f[1].record == 2 and [s.record for s in f[[1, 0]]] == [2, 1]
    with open(path, "r+b") as out:
        out.seek(offsets[2])
        out.write(good[2])
    assert [s.label for s in f.read_at([[3, offsets[2]]])] == ["２"]


@pytest.mark.parametrize("keys", [np.array([2**64 - 1], np.uint64), np.arange(2, dtype=np.uint64) - 1])
def test_unsigned_indices_that_would_wrap_are_out_of_range(demo, keys):
    f = quorlin.open(demo)
    for pick in (f.__getitem__, f.__getitems__):
        with pytest.raises(IndexError, match="sample index 18446744073709551615 is out of range"):
            pick(keys)
    assert [s.record for s in f[np.array([22, 0], np.uint64)]] == [23, 1]
