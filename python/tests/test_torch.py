"""quorlin.torch.TcsDataset: one index over many files, through a DataLoader with workers."""

import os
import pickle
import re
import subprocess
import sys
import warnings

import numpy as np
import pytest
import torch
from torch.utils.data import DataLoader

import quorlin
import tcsbytes
from quorlin.torch import TcsDataset


@pytest.fixture(scope="module")
def files(demo, seeds):
    return [demo, seeds / "damaged-middle.tcs", seeds / "sound.tcs"]


def expected(files):
    out = []
    for path in files:
        with quorlin.open(path) as f:
            out += [(s.image, s.label) for s in f]
    return out


def test_global_index_across_files(files):
    data = TcsDataset(files)
    samples = expected(files)
    assert len(data) == len(samples) == 23 + 11 + 7
    for i in [0, 22, 23, 33, 34, 40, -1, -41]:
        image, label = data[i]
        np.testing.assert_array_equal(image, samples[i][0])
        assert label == samples[i][1]
    for outside in [41, -42]:
        with pytest.raises(IndexError):
            data[outside]


def test_transforms(files):
    data = TcsDataset(files[0], transform=lambda image: image.shape, target_transform=len)
    image, label = data[3]
    sample = quorlin.open(files[0])[3]
    assert (image, label) == (sample.image.shape, len(sample.label))


def test_dataloader_with_two_workers(files):
    loader = DataLoader(TcsDataset(files), batch_size=None, shuffle=False, num_workers=2)
    loaded = list(loader)
    samples = expected(files)
    assert len(loaded) == len(samples)
    for (image, label), (want_image, want_label) in zip(loaded, samples):
        assert isinstance(image, torch.Tensor) and image.dtype == torch.uint8
        assert torch.equal(image, torch.from_numpy(want_image)) and label == want_label


def test_negative_line_counts_are_samples_like_any_other(negative_lines):
    data = TcsDataset([negative_lines])
    assert len(data) == 4
    assert [label for _, label in (data[i] for i in range(4))] == ["１", "２", "３", "４"]
    assert [image.shape for image, _ in DataLoader(data, batch_size=None, num_workers=0)] == [
        (3, 4), (3, 5), (2, 6), (3, 3)]


MANY_FILES_SCRIPT = """
import resource, sys
from quorlin.torch import TcsDataset

resource.setrlimit(resource.RLIMIT_NOFILE, (256, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
paths = sys.argv[1:]
data = TcsDataset(paths)
labels = [data[i][1] for i in range(len(data))]
# Back to the first files, which have been released meanwhile.
labels += [data[i][1] for i in range(0, 20)]
print(len(data), "|".join(labels))
"""


def test_a_dataset_of_more_files_than_descriptors_reads_every_file(tmp_path):
    paths = []
    for k in range(1500):
        path = tmp_path / f"f{k:04d}.tcs"
        digits = b"".join(b"%c\0" % c for c in str(k).encode())
        tcsbytes.write(path, [tcsbytes.record(3, 2, digits), tcsbytes.record(2, 2, b"~\0")])
        paths.append(str(path))
    done = subprocess.run([sys.executable, "-c", MANY_FILES_SCRIPT, *paths], capture_output=True, text=True,
                          check=False, timeout=240)
    assert done.returncode == 0, done.stderr[-2000:]
    count, labels = done.stdout.split()
    wide = {ord(c): 0xFF10 + int(c) for c in "0123456789"}
    expected = [x for k in range(1500) for x in (str(k).translate(wide), "～")]
    assert int(count) == 3000 and labels.split("|") == expected + expected[:20]


def test_folders_and_globs_name_the_files_in_byte_order(files, tmp_path):
    for k, path in enumerate(files):
        (tmp_path / f"{'bac'[k]}.TCS" if k == 1 else tmp_path / f"{'bac'[k]}.tcs").write_bytes(path.read_bytes())
    (tmp_path / "notes.txt").write_text("not a TCS file")
    in_order = [tmp_path / "a.TCS", tmp_path / "b.tcs", tmp_path / "c.tcs"]
    want = expected(in_order)
    for given in [tmp_path, str(tmp_path / "*.[tT][cC][sS]"), [tmp_path / "a.TCS", str(tmp_path / "[bc].tcs")]]:
        data = TcsDataset(given)
        assert [os.fspath(f.path) for f in data.files] == [str(p) for p in in_order]
        assert [data[i][1] for i in range(len(data))] == [label for _, label in want]
    with pytest.raises(FileNotFoundError, match="no file matches"):
        TcsDataset(str(tmp_path / "*.none"))


# The ways a dataset makes its items: plain ones in the compiled module, the others in Python.
ITEM_KINDS = {
    "plain": {},
    "pil": {"image": "pil", "target_transform": len},
    "transformed": {"transform": lambda image: image[:, ::-1]},
}


@pytest.mark.parametrize("kind", ITEM_KINDS)
def test_a_batch_is_the_items_one_by_one(files, kind):
    data = TcsDataset(files, **ITEM_KINDS[kind])
    picks = [40, 0, 23, 22, 40, -1, np.int64(5), 34, 33]
    batch = data.__getitems__(picks)
    assert len(batch) == len(picks)
    for (image, label), i in zip(batch, picks):
        one_image, one_label = data[i]
        assert type(image) is type(one_image) and type(label) is type(one_label) and label == one_label
        np.testing.assert_array_equal(np.asarray(image), np.asarray(one_image))
        file, at = data.locate(i)
        sample = file[at]
        np.testing.assert_array_equal(np.asarray(image), sample.image[:, ::-1] if kind == "transformed" else sample.image)
        if kind == "plain":
            assert label == sample.label and image.dtype == np.uint8 and image.flags.writeable
    assert data.__getitems__([]) == []
    with pytest.raises(ValueError, match="image must be one of"):
        TcsDataset(files, image="tensor")


def descriptors_on(paths):
    """How many of this process's descriptors are open on these files."""
    names = {os.path.realpath(p) for p in paths}
    held = 0
    for fd in os.listdir("/proc/self/fd"):
        try:
            held += os.readlink(f"/proc/self/fd/{fd}") in names
        except OSError:
            pass  # the descriptor listdir itself used
    return held


@pytest.mark.parametrize("kind", ITEM_KINDS)
def test_a_batch_keeps_the_bound_on_open_files(files, tmp_path, kind):
    paths = []
    for k in range(6):
        paths.append(tmp_path / f"f{k}.tcs")
        paths[-1].write_bytes(files[k % 2].read_bytes())  # 23 and 11 samples, one after another
    data = TcsDataset(paths, max_open_files=2, **ITEM_KINDS[kind])
    assert descriptors_on(paths) == 0
    picks = [101, 0, 40, 60, 30, 70, 1, 95]  # every file, out of order
    batch = data.__getitems__(picks)
    assert descriptors_on(paths) <= 2
    assert [label for _, label in batch] == [data[i][1] for i in picks]
    assert descriptors_on(paths) <= 2


@pytest.mark.parametrize("kind", ITEM_KINDS)
def test_a_batch_with_an_index_outside_the_data_set_reads_nothing(files, kind):
    data = TcsDataset(files, **ITEM_KINDS[kind])
    for outside, told in [(41, "sample 41 is outside 0 to 40"), (-42, "sample -1 is outside 0 to 40"),
                          (2**70, f"sample {2**70} is outside 0 to 40")]:
        with pytest.raises(IndexError, match=f"^{told}$"):
            data.__getitems__([3, outside, 30])
    assert descriptors_on(files) == 0, "every index is checked before a file is read"
    with pytest.raises(TypeError):
        data.__getitems__([1.5])


def test_batches_through_workers_are_the_items(files):
    data = TcsDataset(files)
    loader = DataLoader(data, batch_size=8, shuffle=True, num_workers=2, collate_fn=list,
                        generator=torch.Generator().manual_seed(1))
    loaded = [item for batch in loader for item in batch]
    assert sorted(label for _, label in loaded) == sorted(label for _, label in expected(files))
    assert all(isinstance(image, np.ndarray) for image, _ in loaded)


def test_strict_and_empty_records(files, tmp_path):
    with pytest.raises(quorlin.DamagedFileError):
        TcsDataset(files, strict=True)
    padded = tmp_path / "padded.tcs"
    tcsbytes.write(padded, [tcsbytes.record(3, 2)] * 3)
    with open(padded, "ab") as out:
        out.write(bytes(120))
    with pytest.warns(RuntimeWarning, match="10 of its 13 samples are empty records"):
        assert len(TcsDataset(padded)) == 13
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert len(TcsDataset(padded, skip_empty=True)) == 3


class Damaging(TcsDataset):
    """Fails as a file damaged after the index was read would."""

    def __getitem__(self, index):
        raise quorlin.DamagedFileError(3, 120, "the record's label length -2 is negative")


@pytest.mark.parametrize("context", ["fork", "spawn"])
def test_a_damaged_file_error_keeps_its_type_through_the_workers(files, context):
    loader = DataLoader(Damaging(files[0]), batch_size=None, num_workers=1, multiprocessing_context=context)
    with pytest.raises(quorlin.DamagedFileError, match="label length -2 is negative"):
        next(iter(loader))
    error = pickle.loads(pickle.dumps(quorlin.DamagedFileError(3, 120, "what")))
    assert (error.record, error.offset, error.what, str(error)) == (3, 120, "what", "record 3 (offset 120): what")


def test_spawned_workers_read_no_index_again(files):
    data = TcsDataset(files)
    sent = pickle.loads(pickle.dumps(data))
    assert [f.__getstate__()[2] is not None for f in sent.files] == [True] * 3
    loader = DataLoader(data, batch_size=None, shuffle=True, num_workers=2, multiprocessing_context="spawn")
    assert sorted(label for _, label in loader) == sorted(label for _, label in expected(files))


def test_a_folder_lists_its_files_in_the_order_of_their_names_bytes(files, tmp_path):
    # a, \x80 (a name that is not UTF-8), é (C3 A9): by code points é would come second.
    folder = os.fsencode(tmp_path)
    names = [b"a.tcs", b"\x80.tcs", "é.tcs".encode()]
    for name, path in zip(names, files):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(path.read_bytes())
    for given in (tmp_path, folder, str(tmp_path / "*.tcs")):
        data = TcsDataset(given)
        assert [os.path.basename(os.fsencode(f.path)) for f in data.files] == names
    assert [label for _, label in TcsDataset(tmp_path)] == [label for _, label in expected(files)]


@pytest.mark.parametrize("context", ["spawn", "forkserver"])
def test_a_file_whose_header_size_reads_negative_goes_to_workers_as_any_damaged_file(files, tmp_path, context):
    for k, path in enumerate(files):
        (tmp_path / f"{k}.tcs").write_bytes(path.read_bytes())
    (tmp_path / "photo.tcs").write_bytes(b"\xff\xd8\xff\xe0" + bytes(100))  # a JPEG's first bytes
    data = TcsDataset(tmp_path)
    photo = pickle.loads(pickle.dumps(data.files[-1]))
    assert (photo.header_size, len(photo), photo.problems) == (-520103681, 0, data.files[-1].problems)
    loader = DataLoader(data, batch_size=5, num_workers=2, multiprocessing_context=context, collate_fn=list)
    assert sorted(label for batch in loader for _, label in batch) == sorted(label for _, label in expected(files))


@pytest.mark.parametrize("kind", ITEM_KINDS)
def test_damage_met_by_a_data_set_names_the_file(files, tmp_path, kind):
    with pytest.raises(quorlin.DamagedFileError) as strict:
        TcsDataset(files, strict=True, **ITEM_KINDS[kind])
    assert strict.value.file == str(files[1]) and str(strict.value).startswith(f"{files[1]}: record ")
    cut = tmp_path / "cut.tcs"
    cut.write_bytes(files[0].read_bytes())
    data = TcsDataset([files[2], cut], **ITEM_KINDS[kind])
    last = len(data) - 1
    os.truncate(cut, cut.stat().st_size // 2)
    for read in (lambda: data[last], lambda: data.__getitems__([0, last])):
        with pytest.raises(quorlin.DamagedFileError) as raised:
            read()
        assert raised.value.file == str(cut) and str(raised.value).startswith(f"{cut}: ")
    # A worker's error is raised again from its message, which names the file.
    loader = DataLoader(data, batch_size=None, sampler=[last], num_workers=1, multiprocessing_context="fork")
    with pytest.raises(quorlin.DamagedFileError, match=re.escape(f"{cut}: ")):
        next(iter(loader))


def test_a_file_cut_before_a_spawned_worker_reads_it_is_named(files, tmp_path):
    cut = tmp_path / "cut.tcs"
    cut.write_bytes(files[0].read_bytes())
    data = TcsDataset(cut)
    os.truncate(cut, int(quorlin.open(cut).places()[10, 1]))  # 10 of its 23 samples are left
    loader = DataLoader(data, batch_size=None, sampler=[20], num_workers=1, multiprocessing_context="spawn")
    with pytest.raises(IndexError, match=re.escape(f"{cut}: sample index 20 is out of range (10 samples)")):
        next(iter(loader))
