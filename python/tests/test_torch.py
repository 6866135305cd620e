"""quorlin.torch.TcsDataset: one index over many files, through a DataLoader with workers."""

import subprocess
import sys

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
