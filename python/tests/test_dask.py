"""quorlin.dask.read_tcs: a bag partitioned by file and record range, on a real cluster."""

import collections
import errno
import logging
import os
import shutil

import distributed
import pytest

import quorlin
import quorlin.dask


@pytest.fixture(scope="module")
def files(demo, seeds):
    return [demo, seeds / "damaged-middle.tcs", seeds / "sound.tcs", seeds / "bad-header.tcs"]


def reader_view(files):
    samples = []
    for path in files:
        with quorlin.open(path) as f:
            samples += [(str(path), s.record, s.offset, s.label, s.image.tobytes()) for s in f]
    return samples


def bag_view(records):
    return [(r["path"], r["record"], r["offset"], r["label"], r["image"].tobytes()) for r in records]


def test_partitions_by_file_and_record_range(files):
    bag = quorlin.dask.read_tcs([str(p) for p in files], samples_per_partition=4)
    # 23 sound samples in 6 ranges, 11 in 3, 7 in 2, none in the file with a bad header.
    assert bag.npartitions == 6 + 3 + 2
    assert bag_view(bag.compute(scheduler="sync")) == reader_view(files)


def test_glob_and_record_fields(demo):
    pattern = str(demo.parent / "*.tcs")
    records = quorlin.dask.read_tcs(pattern).compute(scheduler="sync")
    with quorlin.open(demo) as f:
        sample = f[5]
    record = records[5]
    assert set(record) == {"path", "record", "page", "offset", "width", "height", "label", "label_bytes",
                           "lines", "image"}
    assert (record["record"], record["page"], record["width"], record["height"], record["label_bytes"]) == (
        sample.record, sample.page, sample.width, sample.height, sample.label_bytes)
    assert record["lines"].tolist() == sample.lines.tolist()


def test_no_files_is_an_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        quorlin.dask.read_tcs(str(tmp_path / "*.tcs"))


def test_label_histogram_on_a_local_cluster(files):
    expected = collections.Counter(c for sample in reader_view(files) for c in sample[3])
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=logging.ERROR) as cluster, distributed.Client(cluster) as client:
        bag = quorlin.dask.read_tcs([str(p) for p in files], samples_per_partition=5)
        count, histogram = client.compute([bag.count(), bag.pluck("label").map(list).flatten().frequencies()],
                                          sync=False)
        assert count.result(timeout=120) == len(reader_view(files))
        assert dict(histogram.result(timeout=120)) == expected
        # The partitions are read in the worker processes, not here.
        readers = bag.map_partitions(lambda part: [os.getpid()]).compute()
        workers = set(client.run(os.getpid).values())
        assert len(workers) == 2 and set(readers) <= workers and os.getpid() not in workers


def test_negative_line_counts_are_samples_like_any_other(negative_lines):
    records = quorlin.dask.read_tcs(str(negative_lines)).compute(scheduler="sync")
    assert [(r["record"], r["label"], r["lines"].shape) for r in records] == [
        (1, "１", (0, 4)), (2, "２", (0, 4)), (3, "３", (1, 4)), (4, "４", (0, 4))]


def test_an_existing_name_is_taken_as_it_is_not_as_a_pattern(demo, seeds, tmp_path):
    literal = tmp_path / "g[1].tcs"
    shutil.copy(demo, literal)
    shutil.copy(seeds / "sound.tcs", tmp_path / "g1.tcs")
    records = quorlin.dask.read_tcs(str(literal)).compute(scheduler="sync")
    assert {r["path"] for r in records} == {str(literal)} and len(records) == 23
    # A pattern that names no file is still a pattern.
    records = quorlin.dask.read_tcs(str(tmp_path / "g[1].*")).compute(scheduler="sync")
    assert {r["path"] for r in records} == {str(tmp_path / "g1.tcs")}


def overwrite_in_place(path, other):
    path.write_bytes(other.read_bytes())


def replace_with_a_copy(path, other):
    os.replace(shutil.copy(path, path.with_name("copy.tcs")), path)  # the same bytes, another file


def rewrite_the_same_length(path, other):
    data = bytearray(path.read_bytes())
    data[-1] ^= 0xFF
    path.write_bytes(bytes(data))
    os.utime(path, ns=(0, 10**18))


@pytest.mark.parametrize("change", [overwrite_in_place, replace_with_a_copy, rewrite_the_same_length])
def test_a_file_changed_after_planning_fails_its_partitions(demo, seeds, tmp_path, change):
    path = tmp_path / "changing.tcs"
    shutil.copy(demo, path)
    bag = quorlin.dask.read_tcs(str(path), samples_per_partition=10)
    change(path, seeds / "damaged-middle.tcs")
    with pytest.raises(OSError) as raised:
        bag.compute(scheduler="sync")
    assert raised.value.errno == errno.ESTALE and raised.value.filename == str(path)
    assert str(path) in str(raised.value)
