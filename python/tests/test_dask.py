"""quorlin.dask: a bag partitioned by file and record range, planned by tasks; metadata and
problems as data frames. (test_cluster.py runs them on a scheduler and workers of their own.)"""

import collections
import errno
import logging
import os
import shutil

import distributed
import pytest

import quorlin
import quorlin.dask
import tcsbytes
from conftest import tool_info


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


def test_runs_of_small_files_share_a_partition(seeds, negative_lines):
    files = [seeds / "sound.tcs", negative_lines, seeds / "damaged-middle.tcs"]  # 7, 4 and 11 samples
    bag = quorlin.dask.read_tcs([str(p) for p in files], samples_per_partition=12)
    # 7 + 4 fit in 12; 11 does not fit in the room left.
    assert bag.npartitions == 2
    assert bag_view(bag.compute(scheduler="sync")) == reader_view(files)
    assert bag.map_partitions(lambda part: [len(part)]).compute(scheduler="sync") == [11, 11]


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
        # Counted a partition at a time from the labels alone, from paths or from the table.
        paths = [str(p) for p in files]
        assert client.compute(quorlin.dask.label_histogram(paths, files_per_partition=1)).result(timeout=120) == expected
        table = quorlin.dask.read_tcs_meta(paths)
        assert client.compute(quorlin.dask.label_histogram(table)).result(timeout=120) == expected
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


def test_a_file_cut_between_records_after_planning_fails_with_its_name(demo, tmp_path):
    path = tmp_path / "cut.tcs"
    shutil.copy(demo, path)
    bag = quorlin.dask.read_tcs(str(path), samples_per_partition=10)
    with quorlin.open(path) as f:
        end = f[15].offset
    os.truncate(path, end)
    with pytest.raises(OSError) as raised:
        bag.compute(scheduler="sync")
    assert raised.value.errno == errno.ESTALE and raised.value.filename == str(path)


@pytest.mark.parametrize("name", ["damaged-middle.tcs", "demo", "negative-lines"])
def test_read_from_any_record_passes_over_damaged_ones_and_not_past_the_end(seeds, demo, negative_lines, name):
    path = {"demo": demo, "negative-lines": negative_lines}.get(name, seeds / name)
    with quorlin.open(path) as f:
        samples, places = [(s.record, s.label, s.lines.tolist(), s.image.tobytes()) for s in f], f.places()
        assert [s[0] for s in samples] == places[:, 0].tolist()
        for i in range(len(samples)):
            for count in {0, 1, len(samples) - i}:
                run = f.read_from(int(places[i, 0]), int(places[i, 1]), count)
                assert [(s.record, s.label, s.lines.tolist(), s.image.tobytes()) for s in run] == \
                    samples[i:i + count], (i, count)
            with pytest.raises(OSError) as raised:
                f.read_from(int(places[i, 0]), int(places[i, 1]), len(samples) - i + 1)
            assert raised.value.errno == errno.ESTALE and raised.value.filename == str(path)


def test_strict_fails_at_planning_with_the_file_named(files):
    with pytest.raises(quorlin.DamagedFileError) as raised:
        quorlin.dask.read_tcs([str(p) for p in files[:3]], strict=True)  # one of them damaged
    damaged = str(files[1])
    assert raised.value.file == damaged and str(raised.value).startswith(damaged + ": record ")
    assert (raised.value.record, raised.value.offset, raised.value.what) == quorlin.open(damaged).problems[0]
    # Sound files pass.
    assert quorlin.dask.read_tcs(str(files[0]), strict=True).count().compute(scheduler="sync") == 23


def test_relative_paths_and_globs_go_into_the_graph_absolute(demo, monkeypatch):
    monkeypatch.chdir(demo.parent)
    for given in ("demo.tcs", "*.tcs", ["demo.tcs"]):
        bag = quorlin.dask.read_tcs(given)
        monkeypatch.chdir("/")
        assert {r["path"] for r in bag.compute(scheduler="sync")} == {str(demo)}
        monkeypatch.chdir(demo.parent)


def test_metadata_table_equals_the_samples(files):
    table = quorlin.dask.read_tcs_meta([str(p) for p in files]).compute(scheduler="sync")
    rows = [[str(p), s.record, s.offset, s.width, s.height, len(s.lines), s.label, len(s.label)]
            for p in files for s in quorlin.open(p)]
    assert list(table.columns) == ["file", "record", "offset", "width", "height", "line_count", "label",
                                   "label_length"]
    assert table.values.tolist() == rows
    by_file = quorlin.dask.read_tcs_meta([str(p) for p in files], files_per_partition=1)
    assert by_file.npartitions == len(files) and by_file.compute(scheduler="sync").values.tolist() == rows
    one = quorlin.read_meta(files[0])
    assert one.values.tolist() == [r for r in rows if r[0] == str(files[0])]
    assert dict(one.dtypes.astype(str)) == dict(table.dtypes.astype(str))


def test_metadata_of_an_unreadable_file_is_an_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        quorlin.read_meta(tmp_path / "missing.tcs")


def test_problems_are_those_tcstool_lists(files):
    table = quorlin.dask.read_problems([str(p) for p in files]).compute(scheduler="sync")
    expected = [[str(p), q["record"], q["offset"], q["what"]] for p in files for q in tool_info(p)["problems"]]
    assert len(expected) >= 2 and table.values.tolist() == expected


def test_problems_are_read_a_few_files_a_partition_as_the_metadata_is(files, tmp_path):
    # 40 files: a partition each would cost the scheduler more than reading them.
    paths = []
    for k in range(40):
        paths.append(str(tmp_path / f"part-{k:02}.tcs"))
        shutil.copyfile(files[k % len(files)], paths[-1])
    table = quorlin.dask.read_problems(paths)
    assert table.npartitions == quorlin.dask.read_tcs_meta(paths).npartitions == 3
    expected = [[p, q["record"], q["offset"], q["what"]] for p in paths for q in tool_info(p)["problems"]]
    assert table.compute(scheduler="sync").values.tolist() == expected
    assert quorlin.dask.read_problems(paths, files_per_partition=40).npartitions == 1
    with pytest.raises(ValueError, match="files_per_partition"):
        quorlin.dask.read_problems(paths, files_per_partition=0)



def test_skip_empty_leaves_out_empty_records_as_open_does(tmp_path):
    path = tmp_path / "padded.tcs"
    tcsbytes.write(path, [tcsbytes.record(4, 3, b"1\0"), tcsbytes.record(5, 2, b"2\0")])
    with open(path, "ab") as f:
        f.write(bytes(12 * 7))  # seven empty records, as zero padding reads
    for skip_empty in (False, True):
        bag = quorlin.dask.read_tcs(str(path), samples_per_partition=3, skip_empty=skip_empty)
        with quorlin.open(path, skip_empty=skip_empty) as f:
            expected = [(s.record, s.width, s.height) for s in f]
        assert [(r["record"], r["width"], r["height"]) for r in bag.compute(scheduler="sync")] == expected
        assert len(expected) == (2 if skip_empty else 9)
