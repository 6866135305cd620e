"""A PyTorch dataset over TCS files.

    from torch.utils.data import DataLoader
    from quorlin.torch import TcsDataset

    data = TcsDataset(["a.tcs", "b.tcs"])
    for image, label in DataLoader(data, batch_size=None, shuffle=True, num_workers=2):
        ...
"""

import bisect
import collections
import os
from typing import Any, Callable, List, Optional, Sequence, Tuple, Union

import torch.utils.data

import quorlin

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

DEFAULT_MAX_OPEN_FILES = 64


class TcsDataset(torch.utils.data.Dataset):
    """Map-style dataset over the sound samples of one or many TCS files.

    Item i is sample i of all the files taken one after another, in the order given. It is
    (transform(image), target_transform(label)): by default the gray image as a numpy uint8
    array of shape (height, width) and the label as str. Each worker process opens the files
    for itself (a TcsFile pickles as its path and reopens after a fork).

    At most max_open_files of the files hold an open descriptor at a time: those read from
    last. Reading a sample of another file releases the one used least recently
    (TcsFile.release()), which opens itself again when it is next read, so any number of files
    can be used under the process's limit of open files.
    """

    def __init__(
        self,
        paths: Union[_Path, Sequence[_Path]],
        transform: Optional[Callable[[Any], Any]] = None,
        target_transform: Optional[Callable[[str], Any]] = None,
        max_open_files: int = DEFAULT_MAX_OPEN_FILES,
    ) -> None:
        if max_open_files < 1:
            raise ValueError("max_open_files must be at least 1")
        if isinstance(paths, (str, bytes, os.PathLike)):
            paths = [paths]
        # Opening reads a header and holds no descriptor; len() reads the record index and
        # closes the file again.
        self.files: List[quorlin.TcsFile] = [quorlin.open(p) for p in paths]
        self.max_open_files = max_open_files
        # The files that may hold a descriptor, least recently read first.
        self._open: "collections.OrderedDict[int, None]" = collections.OrderedDict()
        self.transform = transform
        self.target_transform = target_transform
        # ends[k]: the global index one past the last sample of file k.
        self._ends: List[int] = []
        total = 0
        for f in self.files:
            total += len(f)
            self._ends.append(total)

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

    def __getitem__(self, index: int) -> Tuple[Any, Any]:
        k, i = self._find(index)
        self._read_from(k)
        sample = self.files[k][i]
        image: Any = sample.image
        label: Any = sample.label
        if self.transform is not None:
            image = self.transform(image)
        if self.target_transform is not None:
            label = self.target_transform(label)
        return image, label
