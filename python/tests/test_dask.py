"""quorlin.dask.read_tcs: a bag partitioned by file and record range, on a real cluster."""

import collections
import logging
import os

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
