"""quorlin.torch.collate_images: images of different widths in one batch, scaled and padded."""

import pickle

import numpy as np
import pytest
import torch
from torch.utils.data import DataLoader

import quorlin
from quorlin.torch import TcsDataset, collate_images


def image(height, width, value=None):
    if value is not None:
        return np.full((height, width), value, np.uint8)
    return ((np.arange(height * width).reshape(height, width) * 7) % 256).astype(np.uint8)


def test_a_batch_scaled_to_the_height_keeping_the_aspect_ratio_and_padded_white():
    # (height, width) -> width at 20 rows: 30 x 20 / 10, 20, 1 x 20 / 5, rounded to the nearest
    # (7 x 20 / 3 = 46.7), no pixels (0), and a tensor given as it is.
    batch = [(image(10, 30), "a"), (image(20, 20), "b"), (image(5, 1), "c"), (image(3, 7), "d"),
             (image(0, 7), "e"), (image(4, 0), "f"), (torch.from_numpy(image(40, 10)), "g")]
    images, widths, labels = collate_images(height=20)(batch)
    assert widths.dtype == torch.int64 and widths.tolist() == [60, 20, 4, 47, 0, 0, 5]
    assert images.dtype == torch.uint8 and images.shape == (7, 1, 20, 60)
    assert labels == ["a", "b", "c", "d", "e", "f", "g"]
    for k, width in enumerate(widths.tolist()):
        assert (images[k, 0, :, width:] == 255).all()
    # An image of the height already is taken as it is.
    assert torch.equal(images[1, 0, :, :20], torch.from_numpy(image(20, 20)))


def test_reducing_averages_the_pixels_each_new_one_covers():
    pixels = np.array([[0, 255, 10, 20], [255, 255, 30, 40], [1, 2, 3, 4], [5, 6, 7, 8]], np.uint8)
    images, widths, _ = collate_images(height=2)([(pixels, None)])
    blocks = pixels.reshape(2, 2, 2, 2).swapaxes(1, 2).mean(axis=(2, 3))
    assert widths.tolist() == [2]
    np.testing.assert_array_equal(images[0, 0].numpy(), np.round(blocks).astype(np.uint8))  # 191.25 -> 191


def test_enlarging_interpolates_between_pixels():
    images, widths, _ = collate_images(height=9)([(image(3, 2, value=77), 0), (image(1, 2), 1)])
    assert widths.tolist() == [6, 18]
    assert (images[0, 0, :, :6] == 77).all()
    row = images[1, 0, 4, :18].tolist()  # from 0 to 7 across, the ends held
    assert row[0] == 0 and row[-1] == 7 and row == sorted(row) and len(set(row)) > 2


def test_a_floating_batch_runs_from_black_0_to_white_1():
    batch = [(image(2, 2, value=0), 0), (image(2, 4, value=51), 1)]
    images, widths, _ = collate_images(height=2, dtype=torch.float32)(batch)
    assert images.dtype == torch.float32 and images.shape == (2, 1, 2, 4)
    assert images[0, 0].tolist() == [[0.0, 0.0, 1.0, 1.0]] * 2
    assert torch.allclose(images[1], torch.full((1, 2, 4), 0.2))


def test_a_batch_of_images_without_pixels_is_one_white_column():
    images, widths, _ = collate_images(height=3)([(image(0, 0), 0), (image(5, 0), 1)])
    assert images.shape == (2, 1, 3, 1) and (images == 255).all() and widths.tolist() == [0, 0]


@pytest.mark.parametrize("arguments", [{"height": 0}, {"height": -4}, {"height": 2.5}, {"height": True},
                                       {"height": 8, "dtype": torch.int32}])
def test_refused_arguments(arguments):
    with pytest.raises(ValueError):
        collate_images(**arguments)


def test_an_image_of_more_than_two_dimensions_is_refused():
    with pytest.raises(ValueError, match="two dimensions"):
        collate_images(height=4)([(np.zeros((1, 3, 3), np.uint8), 0)])


def test_a_dataloader_with_workers_batches_the_files_samples(demo):
    collate = collate_images(height=32)
    assert pickle.loads(pickle.dumps(collate)).height == 32
    loader = DataLoader(TcsDataset(demo), batch_size=8, shuffle=False, num_workers=2, collate_fn=collate)
    batches = list(loader)
    with quorlin.open(demo) as f:
        samples = list(f)
    assert [len(labels) for _, _, labels in batches] == [8, 8, 7]
    assert [label for _, _, labels in batches for label in labels] == [s.label for s in samples]
    widths = [w for _, batch_widths, _ in batches for w in batch_widths.tolist()]
    assert widths == [int(s.width * 32 / s.height + 0.5) for s in samples]
    for images, batch_widths, _ in batches:
        assert images.shape[:3] == (len(batch_widths), 1, 32) and images.shape[3] == max(batch_widths)
