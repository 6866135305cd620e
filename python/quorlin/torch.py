"""A PyTorch dataset over TCS files, and batches of images of different widths.

    from torch.utils.data import DataLoader
    from quorlin.torch import TcsDataset, collate_images

    data = TcsDataset("/data/tcs", skip_empty=True)
    loader = DataLoader(data, batch_size=32, shuffle=True, num_workers=2,
                        collate_fn=collate_images(height=32))
    for images, widths, labels in loader:  # images: 32 x 1 x 32 x (widest), uint8
        ...
"""

import bisect
import collections
import os
import warnings
from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple

import torch
import torch.nn.functional
import torch.utils.data

import quorlin
from quorlin._errors import naming_the_file
from quorlin._paths import Paths, tcs_paths
from quorlin._quorlin import _dataset_items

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
    order, each sample with one read of its record's bytes, or, from a file's second batch on,
    copied out of a map of the file. Without transforms and with numpy images the batch's
    items are made in the compiled module, with no Sample between; either way a batch equals
    its items taken one by one.

    with_origin=True adds a third part to each item: where the sample came from, as
    origin(index) gives it (the original file, record and offset, through the file's sources
    file when it has one), so that a sample found wrong in training can be traced back.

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
        with_origin: bool = False,
    ) -> None:
        if max_open_files < 1:
            raise ValueError("max_open_files must be at least 1")
        if image not in IMAGE_FORMATS:
            raise ValueError(f"image must be one of {', '.join(map(repr, IMAGE_FORMATS))}, not {image!r}")
        self.files: List[quorlin.TcsFile] = []
        for path in tcs_paths(paths):
            try:
                self.files.append(quorlin.open(path, strict=strict, skip_empty=skip_empty))
            except quorlin.DamagedFileError as error:
                raise naming_the_file(path, error) from None
        self.max_open_files = max_open_files
        self.image = image
        # The files that may hold a descriptor, least recently read first.
        self._open: "collections.OrderedDict[int, None]" = collections.OrderedDict()
        self.transform = transform
        self.target_transform = target_transform
        self.with_origin = with_origin
        # Per file, read when first asked: its sources file's lines (None: it has none) and the
        # record numbers and offsets of its samples.
        self._sources: Dict[int, Optional[List[Dict[str, Any]]]] = {}
        self._places: Dict[int, Any] = {}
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

    def origin(self, index: int) -> Dict[str, Any]:
        """Where global sample `index` came from: a dict of file (str), record (from 1) and offset.
        Through the sample's file's sources file (written by tcstool cat, split, select and
        apply) when it has one, the original file and record; otherwise the file itself (its
        path made absolute) and the sample's own record."""
        k, i = self._find(index)
        f = self.files[k]
        if k not in self._places:
            self._places[k] = f.places()
            self._sources[k] = f.sources
        record, offset = (int(v) for v in self._places[k][i])
        sources = self._sources[k]
        if sources is not None and 1 <= record <= len(sources):
            line = sources[record - 1]
            return {"file": line["file"], "record": line["source_record"], "offset": line["offset"]}
        return {"file": os.path.abspath(os.fsdecode(f.path)), "record": record, "offset": offset}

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

    def __getitem__(self, index: int) -> Tuple[Any, ...]:
        k, i = self._find(index)
        self._read_from(k)
        try:
            sample = self.files[k][i]
        except (quorlin.DamagedFileError, IndexError) as error:
            raise naming_the_file(self.files[k].path, error) from None
        item = self._item(sample)
        return item + (self.origin(index),) if self.with_origin else item

    def _file_to_read(self, k: int) -> quorlin.TcsFile:
        """File k, counted as read last."""
        self._read_from(k)
        return self.files[k]

    def __getitems__(self, indices: Sequence[int]) -> List[Tuple[Any, ...]]:
        """The items at these indices, in that order: the samples of each file are read
        together, in file order. Plain items (numpy images, no transforms) are made in the
        compiled module, straight from the records read, with no Sample between."""
        items = self._items_at(indices)
        if self.with_origin:
            return [item + (self.origin(index),) for item, index in zip(items, indices)]
        return items

    def _items_at(self, indices: Sequence[int]) -> List[Tuple[Any, Any]]:
        if self.transform is None and self.target_transform is None and self.image == "numpy":
            asked: List[int] = []

            def file_to_read(k: int) -> quorlin.TcsFile:
                asked.append(k)
                return self._file_to_read(k)

            try:
                return _dataset_items(indices, self._ends, file_to_read)
            except (quorlin.DamagedFileError, IndexError) as error:
                if not asked:
                    raise  # an index outside the data set, found before any file was read
                # Each file is read as soon as it is asked for: the last one asked failed.
                raise naming_the_file(self.files[asked[-1]].path, error) from None
        wanted: Dict[int, List[Tuple[int, int]]] = {}
        for position, index in enumerate(indices):
            k, i = self._find(index)
            wanted.setdefault(k, []).append((position, i))
        items: List[Any] = [None] * len(indices)
        for k in sorted(wanted):
            places = wanted[k]
            self._read_from(k)
            try:
                samples = self.files[k][[i for _, i in places]]
            except (quorlin.DamagedFileError, IndexError) as error:
                raise naming_the_file(self.files[k].path, error) from None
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

WHITE = 255


class ImageCollator:
    """The collate function that collate_images(height, dtype) makes; see there."""

    def __init__(self, height: int, dtype: torch.dtype = torch.uint8) -> None:
        if isinstance(height, bool) or not isinstance(height, int) or height < 1:
            raise ValueError(f"height must be a whole number of rows, at least 1, not {height!r}")
        if dtype != torch.uint8 and not dtype.is_floating_point:
            raise ValueError(f"dtype must be torch.uint8 or a floating type, not {dtype}")
        self.height = height
        self.dtype = dtype

    def scaled_width(self, width: int, height: int) -> int:
        """The width of a width x height image scaled to self.height rows: rounded to the
        nearest, at least 1; 0 for an image without pixels."""
        if width <= 0 or height <= 0:
            return 0
        return max(1, (2 * width * self.height + height) // (2 * height))

    def scale(self, image: Any) -> torch.Tensor:
        """The gray image (2-D, 0 black to 255 white) scaled to self.height rows keeping its
        aspect ratio: float32, self.height x scaled_width, values 0 to 255 not yet rounded."""
        pixels = torch.as_tensor(image)
        if pixels.dim() != 2:
            raise ValueError(
                f"an image must have two dimensions (height, width), not shape {tuple(pixels.shape)}")
        height, width = pixels.shape
        new_width = self.scaled_width(int(width), int(height))
        if new_width == 0:
            return torch.empty((self.height, 0), dtype=torch.float32)
        planes = pixels.to(torch.float32)[None, None]
        if (height, width) == (self.height, new_width):
            return planes[0, 0]
        # Reducing averages the pixels each new one covers; enlarging interpolates between them.
        if self.height <= height:
            planes = torch.nn.functional.interpolate(planes, size=(self.height, new_width), mode="area")
        else:
            planes = torch.nn.functional.interpolate(
                planes, size=(self.height, new_width), mode="bilinear", align_corners=False)
        return planes[0, 0]

    def __call__(self, batch: Sequence[Tuple[Any, Any]]) -> Tuple[torch.Tensor, torch.Tensor, List[Any]]:
        scaled = [self.scale(image) for image, _ in batch]
        labels = [label for _, label in batch]
        widths = torch.tensor([s.shape[1] for s in scaled], dtype=torch.int64)
        widest = max([1, *(s.shape[1] for s in scaled)])
        images = torch.full((len(batch), 1, self.height, widest), WHITE, dtype=torch.uint8)
        for k, pixels in enumerate(scaled):
            images[k, 0, :, :pixels.shape[1]] = pixels.round().clamp(0, WHITE).to(torch.uint8)
        if self.dtype != torch.uint8:
            return images.to(self.dtype) / WHITE, widths, labels
        return images, widths, labels


def collate_images(height: int, dtype: torch.dtype = torch.uint8) -> ImageCollator:
    """A collate function for DataLoader(collate_fn=...) that batches gray images of different
    widths, for recognizers that read a string of any length (CTC and recurrent models).

    Each item of a batch is (image, label), as TcsDataset gives it: the image a 2-D gray array
    (numpy or tensor, 0 black to 255 white), the label anything. Each image is scaled to
    `height` rows keeping its aspect ratio, to round(width * height / rows) columns and at least
    one, with torch.nn.functional.interpolate: by area averaging (mode "area") where it is
    reduced, bilinearly (mode "bilinear", align_corners=False) where it is enlarged; then
    rounded to whole values. The images are padded on the right with white (255) to the widest
    of the batch (at least one column). An image without pixels (width or height 0) is padding
    only, of width 0.

    The function returns (images, widths, labels): images N x 1 x height x W, torch.uint8 0 to
    255, or for a floating dtype that type from 0.0 (black) to 1.0 (white); widths int64 of
    size N, each image's own width before the padding; labels the list of the labels in batch
    order. The function can be pickled, for DataLoader workers that are started afresh.
    """
    return ImageCollator(height, dtype)
