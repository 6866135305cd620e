"""A PyTorch dataset over TCS files.

    from torch.utils.data import DataLoader
    from quorlin.torch import TcsDataset

    data = TcsDataset("/data/tcs", skip_empty=True)
    loader = DataLoader(data, batch_size=32, shuffle=True, num_workers=2)
    for images, labels in loader:
        ...
"""

import bisect
import collections
import os
import warnings
from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple

import torch.utils.data

import quorlin
from quorlin._paths import Paths, tcs_paths

DEFAULT_MAX_OPEN_FILES = 64
IMAGE_FORMATS = ("numpy", "pil")


class TcsDataset(torch.utils.data.Dataset):
    """Map-style dataset over the sound samples of one or many TCS files.

    paths: a file, a folder (its *.tcs files in byte order), a glob pattern, or a list of any
    of them. Item i is sample i of all the files taken one after another, in that order. It is
    (transform(image), target_transform(label)): by default the gray image as a numpy uint8
    array of shape (height, width) and the label as str (as shown; Sample.label_units has the
    stored form); with image="pil" a PIL image in mode "L", as torchvision's transforms take.

    strict=True raises DamagedFileError for a file with a problem, here, before any sample is
    read; by default damaged records are left out. skip_empty=True leaves out empty records (no
    lines, no label, no pixels, as a file padded with zero bytes reads); by default they are
    samples of 0 x 0 pixels, and the dataset warns about a file that holds any.

    Each file's record index is read here, once, in a pass that skips the pixels. A dataset
    pickles with those indexes, so DataLoader workers started by spawn or forkserver do not
    read the files again; a file that has changed since is indexed again where it is used.
    A batch of indices (__getitems__, which DataLoader calls) is read file by file in file
    order, each sample with one read of its record's bytes.

    At most max_open_files of the files hold an open descriptor at a time: those read from
    last. Reading a sample of another file releases the one used least recently
    (TcsFile.release()), which opens itself again when it is next read, so any number of files
    can be used under the process's limit of open files.
    """

    def __init__(
        self,
        paths: Paths,
        transform: Optional[Callable[[Any], Any]] = None,
        target_transform: Optional[Callable[[str], Any]] = None,
        max_open_files: int = DEFAULT_MAX_OPEN_FILES,
        *,
        strict: bool = False,
        skip_empty: bool = False,
        image: str = "numpy",
    ) -> None:
        if max_open_files < 1:
            raise ValueError("max_open_files must be at least 1")
        if image not in IMAGE_FORMATS:
            raise ValueError(f"image must be one of {', '.join(map(repr, IMAGE_FORMATS))}, not {image!r}")
        self.files: List[quorlin.TcsFile] = [
            quorlin.open(p, strict=strict, skip_empty=skip_empty) for p in tcs_paths(paths)]
        self.max_open_files = max_open_files
        self.image = image
        # The files that may hold a descriptor, least recently read first.
        self._open: "collections.OrderedDict[int, None]" = collections.OrderedDict()
        self.transform = transform
        self.target_transform = target_transform
        # ends[k]: the global index one past the last sample of file k.
        self._ends: List[int] = []
        total = 0
        for f in self.files:
            total += len(f)  # reads the record index, and closes the file again
            self._ends.append(total)
            if not skip_empty:
                _warn_of_empty_records(f)

    def __len__(self) -> int:
        return self._ends[-1] if self._ends else 0

    def _find(self, index: int) -> Tuple[int, int]:
        if index < 0:
            index += len(self)
        if not 0 <= index < len(self):
            raise IndexError(f"sample {index} is outside 0 to {len(self) - 1}")
        k = bisect.bisect_right(self._ends, index)
        return k, index - (self._ends[k - 1] if k else 0)

    def locate(self, index: int) -> Tuple[quorlin.TcsFile, int]:
        """The file that holds global sample `index`, and its index in that file."""
        k, i = self._find(index)
        return self.files[k], i

    def _read_from(self, k: int) -> None:
        """Counts file k as read last, and releases the least recently read beyond the bound."""
        self._open[k] = None
        self._open.move_to_end(k)
        while len(self._open) > self.max_open_files:
            oldest, _ = self._open.popitem(last=False)
            self.files[oldest].release()

    def _item(self, sample: quorlin.Sample) -> Tuple[Any, Any]:
        image: Any = sample.image
        if self.image == "pil":
            image = _pil_image(image)
        label: Any = sample.label
        if self.transform is not None:
            image = self.transform(image)
        if self.target_transform is not None:
            label = self.target_transform(label)
        return image, label

    def __getitem__(self, index: int) -> Tuple[Any, Any]:
        k, i = self._find(index)
        self._read_from(k)
        return self._item(self.files[k][i])

    def __getitems__(self, indices: Sequence[int]) -> List[Tuple[Any, Any]]:
        """The items at these indices, in that order: the samples of each file are read
        together, in file order."""
        wanted: Dict[int, List[Tuple[int, int]]] = {}
        for position, index in enumerate(indices):
            k, i = self._find(index)
            wanted.setdefault(k, []).append((position, i))
        items: List[Any] = [None] * len(indices)
        for k, places in wanted.items():
            self._read_from(k)
            samples = self.files[k][[i for _, i in places]]
            for (position, _), sample in zip(places, samples):
                items[position] = self._item(sample)
        return items


def _pil_image(pixels: Any) -> Any:
    from PIL import Image  # only those who ask for PIL images need it

    return Image.fromarray(pixels, mode="L")


def _warn_of_empty_records(f: quorlin.TcsFile) -> None:
    """Says so when a file holds empty records, which skip_empty=True leaves out."""
    empty = f.empty_records
    if empty:
        warnings.warn(
            f"{os.fsdecode(f.path)}: {empty} of its {len(f)} samples are empty records (no lines, "
            "no label, no pixels), as a file padded with zero bytes reads; skip_empty=True leaves "
            "them out",
            RuntimeWarning,
            stacklevel=3,
        )
