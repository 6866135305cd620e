"""A page of a TCS file: the list of its samples, which Jupyter shows as the viewer draws it."""

from typing import Iterable, Optional

from ._quorlin import Sample


class Page(list):  # type: ignore[type-arg]
    """The samples of page `number` (from 1) of a TCS file, as TcsFile.page(k) gives them.

    A list of Sample in every way (it compares equal to a list of the same samples); in
    Jupyter it shows itself as the page picture: the samples one under the other, each as its
    gray image, its black-and-white copy, its ground-truth lines in red and its label, drawn
    by the viewer's own drawing pass.
    """

    def __init__(self, samples: Iterable[Sample] = (), number: int = 0) -> None:
        super().__init__(samples)
        self.number = number

    def _repr_png_(self) -> Optional[bytes]:
        """The page as PNG bytes, pixel for pixel what `tcstool render FILE K` writes for it.

        None for a page without samples, or one larger than 256 MiB as RGB. Needs no display:
        Qt is started off screen on the first drawing (unless QT_QPA_PLATFORM names a platform).
        """
        return Sample._draw_page(self)
