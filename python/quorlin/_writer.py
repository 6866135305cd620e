"""Writing TCS files: quorlin.TcsWriter and quorlin.write."""

import os
from typing import Any, Iterable, Optional, Union

from . import _quorlin

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_Header = Union[None, bytes, "_quorlin.TcsFile"]


def label_units(label: str) -> bytes:
    """The label units a TCS record stores for `label`: two bytes a character.

    A printable ASCII character (space to "~") is stored as a single-byte unit (the character
    and a zero byte), which the reader shows in its full-width form ("A" reads back as "Ａ");
    every other character as its two-byte GB 2312 code. ValueError names a character that has
    neither.
    """
    if not isinstance(label, str):
        raise TypeError(f"a label must be str, not {type(label).__name__}")
    units = bytearray()
    for index, char in enumerate(label):
        if " " <= char <= "~":
            units += bytes((ord(char), 0))
            continue
        try:
            code = char.encode("gb2312")
        except UnicodeEncodeError:
            code = b""
        if len(code) != 2:
            raise ValueError(
                f"character {index + 1} of the label {label!r}, {char!r} (U+{ord(char):04X}), "
                "has no GB 2312 code"
            )
        units += code
    return bytes(units)


def _header_bytes(header: _Header) -> Optional[bytes]:
    if header is None or isinstance(header, (bytes, bytearray, memoryview)):
        return None if header is None else bytes(header)
    if isinstance(header, _quorlin.TcsFile):
        # The header the file had when it was opened: its path may name another file since.
        return header._header_bytes()
    raise TypeError(f"header must be None, bytes or a TcsFile, not {type(header).__name__}")


class TcsWriter:
    """A TCS file being written, whole or not at all.

        with quorlin.TcsWriter("new.tcs", header=source) as w:
            for sample in source:
                w.write(sample)                       # copied as it stands
            w.write(image, "中文12", [(0, 5, 40, 5)])  # a sample from values

    The file appears under its name only when the ``with`` block ends without an exception
    (or at close()); an exception inside the block, or a writer dropped without close(),
    leaves no file at all. The file is never written over one of its sources' names through
    a link, and memory does not grow with the file.

    header: None for a minimal header of 36 bytes whose opaque blocks are zero; bytes for a
    header as it stands in a TCS file; a TcsFile for that file's header.
    sources: the paths of the files the samples come from. The new file may not replace one
    of them, nor the header's file (OSError); quorlin.write adds a TcsFile given as samples.

    Errors: ValueError for a value the format cannot hold (naming the sample, counted from 1
    in the new file, and the value), OSError with errno and filename for the file system.
    """

    def __init__(self, path: _Path, header: _Header = None, *, sources: Iterable[_Path] = ()) -> None:
        inputs = list(sources)
        if isinstance(header, _quorlin.TcsFile):
            inputs.append(header.path)
        self._writer = _quorlin._TcsWriter(path, _header_bytes(header), inputs)

    def write(self, sample_or_image: Any, label: Optional[str] = None, lines: Any = ()) -> None:
        """Writes one sample.

        write(sample): a quorlin.Sample read from any TCS file, copied as it stands there
        (its record words, its label units before normalization, its lines, a negative line
        count as stored, and its pixels).
        write(image, label, lines=()): image a 2-D uint8 numpy array of any strides (height,
        width), each side 0 to 32767; label a str of at most 25 characters (see label_units);
        lines at most 20 rows (x1, y1, x2, y2), the order Sample.lines gives, each 0 to 65535.
        """
        if label is None:
            self._writer.write_sample(sample_or_image)
        else:
            self._writer.write_values(sample_or_image, self._units_of_next(label), lines)

    def write_all(self, samples: Iterable[Any]) -> int:
        """Writes every item: a Sample, or a tuple (image, label[, lines]). Returns how many."""
        return int(self._writer.write_all(samples, self._units_of_next))

    def _units_of_next(self, label: str) -> bytes:
        # The label of the next sample, its errors naming that sample as the writer's do.
        try:
            return label_units(label)
        except ValueError as error:
            raise ValueError(f"sample {self.samples_written + 1}: {error}") from None

    @property
    def samples_written(self) -> int:
        """The samples written so far."""
        return int(self._writer.written)

    @property
    def closed(self) -> bool:
        return not self._writer.open

    def close(self) -> None:
        """Puts the whole file in place under its name."""
        if self._writer.open:
            self._writer.commit()

    def abandon(self) -> None:
        """Drops what was written: nothing appears under the file's name."""
        self._writer.abandon()

    def __enter__(self) -> "TcsWriter":
        return self

    def __exit__(self, kind: Any, value: Any, traceback: Any) -> None:
        if kind is None:
            self.close()
        else:
            self.abandon()

    def __repr__(self) -> str:
        state = "closed" if self.closed else f"{self.samples_written} sample(s) so far"
        return f"<quorlin.TcsWriter {state}>"


def write(path: _Path, samples: Iterable[Any], header: _Header = None) -> int:
    """Writes a TCS file of the samples, whole or not at all; returns how many were written.

    Each item is a quorlin.Sample (copied as it stands in its file) or a tuple
    (image, label[, lines]) as TcsWriter.write takes them. For example, a file of the samples
    with short labels:

        with quorlin.open("all.tcs") as f:
            quorlin.write("short.tcs", (s for s in f if len(s.label) <= 3), header=f)
    """
    sources = [samples.path] if isinstance(samples, _quorlin.TcsFile) else []
    with TcsWriter(path, header, sources=sources) as writer:
        return writer.write_all(samples)
