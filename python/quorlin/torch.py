"""A PyTorch dataset over TCS files.

    from torch.utils.data import DataLoader
    from quorlin.torch import TcsDataset

    data = TcsDataset(["a.tcs", "b.tcs"])
    for image, label in DataLoader(data, batch_size=None, shuffle=True, num_workers=2):
        ...
"""

import bisect
import os
from typing import Any, Callable, List, Optional, Sequence, Tuple, Union

import torch.utils.data

import quorlin

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


class TcsDataset(torch.utils.data.Dataset):
    """Map-style dataset over the sound samples of one or many TCS files.

    Item i is sample i of all the files taken one after another, in the order given. It is
    (transform(image), target_transform(label)): by default the gray image as a numpy uint8
    array of shape (height, width) and the label as str. Each worker process opens the files
    for itself (a TcsFile pickles as its path and reopens after a fork).
    """

    def __init__(
        self,
        paths: Union[_Path, Sequence[_Path]],
        transform: Optional[Callable[[Any], Any]] = None,
        target_transform: Optional[Callable[[str], Any]] = None,
    ) -> None:
        if isinstance(paths, (str, bytes, os.PathLike)):
            paths = [paths]
        self.files: List[quorlin.TcsFile] = [quorlin.open(p) for p in paths]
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

    def locate(self, index: int) -> Tuple[quorlin.TcsFile, int]:
        """The file that holds global sample `index`, and its index in that file."""
        if index < 0:
            index += len(self)
        if not 0 <= index < len(self):
            raise IndexError(f"sample {index} is outside 0 to {len(self) - 1}")
        k = bisect.bisect_right(self._ends, index)
        return self.files[k], index - (self._ends[k - 1] if k else 0)

    def __getitem__(self, index: int) -> Tuple[Any, Any]:
        f, i = self.locate(index)
        sample = f[i]
        image: Any = sample.image
        label: Any = sample.label
        if self.transform is not None:
            image = self.transform(image)
        if self.target_transform is not None:
            label = self.target_transform(label)
        return image, label
