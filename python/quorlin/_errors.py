"""The exceptions of the quorlin package."""

from typing import NamedTuple, Optional


class Problem(NamedTuple):
    """One problem of a file, as TcsFile.problems lists them and tcstool info reports them:
    the record number (from 1; 0 for the header or a place between records), the byte offset
    of the record or place, and what is wrong, in words. Equal to the plain tuple of the three."""

    record: int
    offset: int
    what: str


class DamagedFileError(ValueError):
    """A file opened with strict=True has a problem: the first one met.

    record is the record number (from 1; 0 for the header), offset the byte offset of the
    record (or of the header) in the file, what the problem in words, as tcstool reports it.

    It pickles with its fields, so it keeps them when a Dask worker raises it. Made from a
    message alone, DamagedFileError(message), it carries that message and no fields (record,
    offset and what are None): a PyTorch DataLoader raises a worker's error again that way in
    the main process, and so it stays a DamagedFileError there, its message naming the worker's
    record and problem.
    """

    def __init__(self, record: "int | str", offset: Optional[int] = None, what: Optional[str] = None) -> None:
        if isinstance(record, str):
            if offset is not None or what is not None:
                raise TypeError("DamagedFileError(message) takes the message alone")
            super().__init__(record)
            self.record: Optional[int] = None
            self.offset: Optional[int] = None
            self.what: Optional[str] = None
            self._message: Optional[str] = record
            return
        super().__init__(record, offset, what)
        self.record = record
        self.offset = offset
        self.what = what
        self._message = None

    def __str__(self) -> str:
        if self._message is not None:
            return self._message
        if self.record:
            return f"record {self.record} (offset {self.offset}): {self.what}"
        if self.offset == 0:
            return f"header: {self.what}"
        return f"at byte {self.offset}: {self.what}"
