"""The exceptions of the quorlin package."""


class DamagedFileError(ValueError):
    """A file opened with strict=True has a problem: the first one met.

    record is the record number (from 1; 0 for the header), offset the byte offset of the
    record (or of the header) in the file, what the problem in words, as tcstool reports it.
    """

    def __init__(self, record: int, offset: int, what: str) -> None:
        super().__init__(record, offset, what)
        self.record = record
        self.offset = offset
        self.what = what

    def __str__(self) -> str:
        if self.record > 0:
            return f"record {self.record} (offset {self.offset}): {self.what}"
        if self.offset == 0:
            return f"header: {self.what}"
        return f"at byte {self.offset}: {self.what}"
