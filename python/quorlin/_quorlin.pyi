import os
from typing import Any, Callable, Dict, Iterable, Iterator, List, Optional, Sequence, Tuple, Union, final, overload

import numpy as np
import numpy.typing as npt

from ._errors import Problem
from ._evaluation import Gallery
from ._page import Page

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

__version__: str  # the project version, as quorlin --version and tcstool --version give it

@final
class Sample:
    """One record of a TCS file as the viewer reads it; it can be pickled and copied."""

    def __reduce__(self) -> Tuple[object, Tuple[object, ...]]: ...
    @classmethod
    def _from_state(cls, record: int, page: int, offset: int, width: int, height: int,
                    label_bytes: bytes, lines: Tuple[Tuple[int, int, int, int], ...],
                    image: bytes,
                    stored: Union[Tuple[bool, int, int, bytes, bool], Tuple[bool, int, int, bytes, bool, int]] = ...
                    ) -> "Sample":
        """The sample that __reduce__ describes."""
    def _repr_png_(self) -> Optional[bytes]:
        """The sample as the viewer draws it (as tcstool render draws a page of it alone), as
        PNG; None when larger than 256 MiB as RGB. Starts Qt off screen on first use."""
    @staticmethod
    def _draw_page(samples: Iterable["Sample"]) -> Optional[bytes]:
        """The samples drawn as one page, as tcstool render draws it, as PNG; None for none or too large."""

    @property
    def image(self) -> npt.NDArray[np.uint8]:
        """The gray image, shape (height, width), 0 black to 255 white; owns the buffer read."""
    @property
    def bw(self) -> npt.NDArray[np.uint8]:
        """The black-and-white copy the viewer draws: 255 where the image is 255, else 0."""
    @property
    def label(self) -> str:
        """The label decoded from GB 2312 as the viewer does."""
    @property
    def label_bytes(self) -> bytes:
        """The normalized label bytes (GB 2312, EUC-CN) up to the first zero byte."""
    @property
    def label_units(self) -> bytes:
        """The label as the record stores it, two bytes a unit, before normalization."""
    @property
    def lines(self) -> npt.NDArray[np.int32]:
        """The ground-truth lines, shape (n, 4): x1, y1, x2, y2."""
    @property
    def sha256(self) -> str:
        """The SHA-256 of the record's bytes, 64 hexadecimal digits."""
    @property
    def record(self) -> int:
        """The record number, from 1, in file order."""
    @property
    def page(self) -> int:
        """The viewer's page that shows the record, from 1."""
    @property
    def offset(self) -> int:
        """The record's byte offset in the file."""
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...

@final
class SampleIterator(Iterator[Sample]):
    def __iter__(self) -> SampleIterator:
        """The sound samples in file order; a RuntimeWarning when the file has become shorter."""
    def __next__(self) -> Sample: ...

class TcsFile:
    """An open TCS file: opening reads its header only; readers open on need, on the same file."""

    def __init__(self, path: _Path, strict: bool = False, skip_empty: bool = False) -> None: ...
    def close(self) -> None: ...
    def release(self) -> None:
        """Closes the descriptors the file holds; it stays usable and opens itself again on need."""
    @property
    def closed(self) -> bool: ...
    def __enter__(self) -> TcsFile: ...
    def __exit__(self, *args: object) -> None: ...
    def __iter__(self) -> SampleIterator:
        """The sound samples in file order; a RuntimeWarning when the file has become shorter."""
    def __len__(self) -> int:
        """The number of sound records (the first use reads the file's record index)."""
    @overload
    def __getitem__(self, i: int) -> Sample: ...
    @overload
    def __getitem__(self, i: slice) -> Gallery: ...
    @overload
    def __getitem__(self, i: Union[Sequence[int], npt.NDArray[np.integer[Any]]]) -> Gallery: ...
    def __getitems__(self, indices: Union[Sequence[int], npt.NDArray[np.integer[Any]]]) -> List[Sample]:
        """The samples at these indices, read in file order, listed in the order given."""
    def page(self, k: int) -> Page:
        """The samples of page k (from 1) exactly as the viewer shows them; shown as drawn in Jupyter."""
    @property
    def page_count(self) -> int:
        """The number of pages the viewer shows (the first use reads the record index)."""
    def _repr_html_(self) -> str:
        """A short HTML table: the path, samples, pages and problems."""
    @property
    def problems(self) -> List[Problem]:
        """Every problem in the file as (record, offset, what), and where iteration found it shorter."""
    @property
    def header_size(self) -> int: ...
    def _header_bytes(self) -> bytes:
        """The header as it stood when the file was opened, byte for byte."""
    @property
    def file_length(self) -> int:
        """The file's length in bytes when it was opened."""
    @property
    def path(self) -> Union[str, bytes]: ...
    @property
    def sources(self) -> Optional[List[Dict[str, Any]]]:
        """Where each record came from, from the file's sources file; None without one."""
    @property
    def strict(self) -> bool: ...
    def places(self) -> npt.NDArray[np.int64]:
        """Every sound record's (record, offset) in file order, shape (n, 2): row i is sample i."""
    def read_at(self, places: npt.ArrayLike) -> List[Sample]:
        """The samples at the given (record, offset) rows of places(), in the order given."""
    def identity(self) -> Tuple[int, int, int, int]:
        """(st_dev, st_ino, st_size, st_mtime_ns) of the file as it was opened."""
    def read_from(self, record: int, offset: int, count: int) -> List[Sample]:
        """The next count sound samples from the record at offset (a row of places()) on, read
        forward; OSError (ESTALE) naming the file when it no longer holds them."""
    @property
    def skip_empty(self) -> bool:
        """True when opened with skip_empty=True: empty records are not among the samples."""
    @property
    def empty_records(self) -> int:
        """How many of the samples are empty records (no lines, no label, no pixels)."""
    def __getstate__(self) -> Tuple[object, ...]:
        """For pickle: the path, strict, the record index when read, and skip_empty."""
    def __setstate__(self, state: Tuple[object, ...]) -> None: ...
    def __reduce__(self) -> Tuple[Callable[[Tuple[object, ...]], "TcsFile"], Tuple[Tuple[object, ...]]]:
        """For pickle and copy, with any protocol: quorlin._state.tcs_file and __getstate__()."""

def open(path: _Path, strict: bool = False, skip_empty: bool = False) -> TcsFile:
    """Opens a TCS file for reading."""

def meta_columns(path: _Path) -> Dict[str, npt.NDArray[Any]]:
    """The sound samples without their pixels as columns: record, offset, width, height,
    line_count, label (str objects) and label_length, in file order."""

def _dataset_items(indices: Sequence[int], ends: List[int],
                   file_for: Callable[[int], TcsFile]) -> List[Tuple[npt.NDArray[np.uint8], str]]:
    """The (image, label) items of quorlin.torch.TcsDataset at these indices, in that order:
    ends its cumulative lengths, file_for(k) its file k, asked once a file, in file order."""

class _TcsWriter:
    def __init__(self, path: _Path, header: Optional[bytes] = None, inputs: Iterable[_Path] = ()) -> None: ...
    def write_sample(self, sample: Sample) -> None: ...
    def write_values(self, image: npt.NDArray[np.uint8], label_units: bytes, lines: npt.ArrayLike) -> None: ...
    def write_all(self, items: Iterable[Any], encode_label: Callable[[str], bytes]) -> int: ...
    def commit(self) -> None: ...
    def abandon(self) -> None: ...
    @property
    def written(self) -> int: ...
    @property
    def open(self) -> bool: ...

def _read_predictions(path: _Path, files: List[Any], threads: int = 0) -> Dict[str, List[Any]]:
    """The predictions file's lines as columns, every field checked (ValueError naming the line)."""

def _parse_predictions(data: bytes, files: List[Any], threads: int = 0) -> Dict[str, List[Any]]:
    """The same, from the bytes of JSON Lines."""

def _evaluate(files: List[Any], predictions: object, strict_width: bool = False, worst: int = 0,
              worst_by: str = "errors", keep_samples: bool = False, threads: int = 0,
              confusions: int = 20, flags: Optional[_Path] = None) -> Dict[str, Any]:
    """The samples of the files judged against the predictions, as tcstool eval judges them."""

def _alignment_marks(label: str, predicted: str, strict_width: bool = False) -> Tuple[List[bool], List[int]]:
    """(differs, deleted_before): the predicted characters that differ, and where label characters were deleted."""

def _draw_gallery(samples: Sequence[Any], captions: Sequence[Any], columns: int = 0) -> Optional[bytes]:
    """The samples in a grid, each as the viewer draws it with its caption under it, as PNG bytes."""

def _read_changes(path: _Path) -> Dict[str, Any]: ...
def _append_changes(path: _Path, lines: bytes) -> None: ...
def _write_changes(path: _Path, lines: bytes) -> None: ...
def _apply(files: Sequence[_Path], changes: Union[bytes, _Path], output: _Path, header: Optional[_Path], sources: bool,
           checksums: bool) -> Dict[str, int]: ...
def _diff(a: _Path, b: _Path) -> List[Dict[str, Any]]: ...
def _read_sources(path: _Path) -> Optional[List[Dict[str, Any]]]: ...
def _verify(path: _Path) -> List[Dict[str, Any]]: ...
