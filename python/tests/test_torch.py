"""quorlin.torch.TcsDataset: one index over many files, through a DataLoader with workers."""

import numpy as np
import pytest
import torch
from torch.utils.data import DataLoader

import quorlin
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
