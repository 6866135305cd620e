"""The exceptions of the quorlin package."""

import os
from typing import Optional


class DamagedFileError(ValueError):
    """A file opened with strict=True has a problem: the first one met.

    record is the record number (from 1; 0 for the header), offset the byte offset of the
    record (or of the header) in the file, what the problem in words, as tcstool reports it;
    file the file's path where the error is raised away from the file object (quorlin.dask),
    None otherwise.
    """

    def __init__(self, record: int, offset: int, what: str, file: Optional[str] = None) -> None:
        # The arguments are what pickling keeps: the error crosses processes as it is.
        if file is None:
            super().__init__(record, offset, what)
        else:
            super().__init__(record, offset, what, file)
        self.record = record
        self.offset = offset
        self.what = what
        self.file = file

    def __str__(self) -> str:
        where = f"{os.fsdecode(self.file)}: " if self.file is not None else ""
        if self.record > 0:
            return f"{where}record {self.record} (offset {self.offset}): {self.what}"
        if self.offset == 0:
            return f"{where}header: {self.what}"
        return f"{where}at byte {self.offset}: {self.what}"
