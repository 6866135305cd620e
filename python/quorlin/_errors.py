"""The exceptions of the quorlin package."""

import os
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
    record (or of the header) in the file, what the problem in words, as tcstool reports it;
    file the file's path where the error is raised away from the file object (quorlin.dask),
    None otherwise.

    It pickles with its fields, so it keeps them when a Dask worker raises it. Made from a
    message alone, DamagedFileError(message), it carries that message and no fields (record,
    offset, what and file are None): a PyTorch DataLoader raises a worker's error again that
    way in the main process, and so it stays a DamagedFileError there, its message naming the
    worker's record and problem.
    """

    def __init__(self, record: "int | str", offset: Optional[int] = None, what: Optional[str] = None,
                 file: Optional[str] = None) -> None:
        self.file = file
        if isinstance(record, str):
            if offset is not None or what is not None or file is not None:
                raise TypeError("DamagedFileError(message) takes the message alone")
            super().__init__(record)
            self.record: Optional[int] = None
            self.offset: Optional[int] = None
            self.what: Optional[str] = None
            self._message: Optional[str] = record
            return
        # The arguments are what pickling keeps: the error crosses processes as it is.
        if file is None:
            super().__init__(record, offset, what)
        else:
            super().__init__(record, offset, what, file)
        self.record = record
        self.offset = offset
        self.what = what
        self._message = None

    def __str__(self) -> str:
        if self._message is not None:
            return self._message
        where = f"{os.fsdecode(self.file)}: " if self.file is not None else ""
        if self.record:
            return f"{where}record {self.record} (offset {self.offset}): {self.what}"
        if self.offset == 0:
            return f"{where}header: {self.what}"
        return f"{where}at byte {self.offset}: {self.what}"


def naming_the_file(path: "str | bytes", error: Exception) -> Exception:
    """The error raised by a file's own reading, again with the file's path: a DamagedFileError
    with its fields and `file`, another error (IndexError) with the path before its message.
    For callers that read many files (quorlin.dask, quorlin.torch)."""
    name = os.fsdecode(path)
    if isinstance(error, DamagedFileError):
        if error.file is not None:
            return error
        if error.record is None:
            return DamagedFileError(f"{name}: {error}")
        return DamagedFileError(error.record, error.offset, error.what, name)
    return type(error)(f"{name}: {error}")
