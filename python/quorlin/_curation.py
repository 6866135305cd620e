"""Changes, sources and verification: the curation library of tcstool from Python.

A changes file is JSON Lines, one change a line, appended to (ChangesFile.h in the sources):

    {"op": "drop"|"restore"|"relabel"|"lines"|"flag"|"note", "file": PATH, "record": N,
     "sha256": HEX, "label": TEXT, "lines": [[x1, y1, x2, y2], ...], "flag": WORD, "text": TEXT,
     "author": NAME, "time": "YYYY-MM-DDTHH:MM:SSZ", "reason": TEXT}

Record numbers count from 1 every record of the file (Sample.record); sha256 is that of the
record's bytes when the change was made (Sample.sha256).
"""

import json
import os
from typing import TYPE_CHECKING, Any, Dict, Iterable, List, Mapping, Optional, Sequence, Union

from . import _quorlin

if TYPE_CHECKING:
    import pandas

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

CHANGE_COLUMNS = ["op", "file", "record", "sha256", "label", "lines", "flag", "text", "author", "time", "reason", "line"]
SOURCE_COLUMNS = ["record", "file", "source_record", "offset", "sha256"]

Change = Dict[str, Any]


def _lines_of(changes: Iterable[Mapping[str, Any]]) -> bytes:
    """The changes as the lines of a changes file, for the compiled module to check and use."""
    out = []
    for change in changes:
        if not isinstance(change, Mapping):
            raise TypeError(f"a change must be a mapping (a dict), not {type(change).__name__}")
        item = {k: v for k, v in change.items() if v is not None and k != "line"}
        if "file" in item:
            item["file"] = os.fsdecode(os.fspath(item["file"]))
        if "lines" in item:
            item["lines"] = [[int(v) for v in line] for line in item["lines"]]
        # ASCII only: a file name's stray bytes travel as \\udcXX escapes.
        out.append(json.dumps(item, ensure_ascii=True))
    return ("\n".join(out) + "\n").encode("ascii") if out else b""


def _frame(rows: List[Dict[str, Any]], columns: List[str]) -> "pandas.DataFrame":
    import pandas  # only for those who ask for a table

    return pandas.DataFrame(rows, columns=columns)


def read_changes(path: _Path, frame: bool = False) -> Union[List[Change], "pandas.DataFrame"]:
    """The changes of a changes file, in order: a list of dicts with the keys of the format (a
    key a change does not use is absent; author, time and reason None when not given) and
    "line", its line in the file. frame=True gives them as a pandas DataFrame, a row a change
    (columns op, file, record, sha256, label, lines, flag, text, author, time, reason, line).
    ValueError names a line that is not a valid change; a last line cut off by a crash (no
    newline) is left out with a RuntimeWarning."""
    read = _quorlin._read_changes(path)
    if read["cut_line"]:
        import warnings

        warnings.warn(f"{os.fsdecode(os.fspath(path))}: line {read['cut_line']} is cut short and left out",
                      RuntimeWarning, stacklevel=2)
    changes: List[Change] = read["changes"]
    return _frame(changes, CHANGE_COLUMNS) if frame else changes


def append_changes(path: _Path, changes: Iterable[Mapping[str, Any]]) -> None:
    """Appends changes to a changes file (made when missing), each a whole line on the disk
    before this returns; author and time are filled in where not given. Every change is checked
    first (ValueError naming it, from 1, and nothing appended)."""
    _quorlin._append_changes(path, _lines_of(changes))


def write_changes(path: _Path, changes: Iterable[Mapping[str, Any]]) -> None:
    """Writes changes as a new changes file, whole or not at all."""
    _quorlin._write_changes(path, _lines_of(changes))


def apply_changes(
    files: Union[_Path, Sequence[_Path]],
    changes: Union[_Path, Iterable[Mapping[str, Any]]],
    output: _Path,
    *,
    header: Optional[_Path] = None,
    sources: bool = True,
    checksums: bool = False,
) -> Dict[str, int]:
    """Writes `output`, a new TCS file, from `files` with `changes` (a changes file, or a list of
    changes) made, as `tcstool apply` does, with its sources file unless sources=False. Returns
    the counts: read, written, dropped, relabelled, relined, problems. ValueError lists every
    change refused (its sha256 is not the record's now, its record does not exist, its file is
    not among `files`), and then nothing is written. The GIL is released while it works."""
    paths = [files] if isinstance(files, (str, bytes, os.PathLike)) else list(files)
    # A changes file is read by the compiled module, so that a refusal names its line.
    given: Any
    if isinstance(changes, (str, bytes, os.PathLike)):
        given = os.fsdecode(os.fspath(changes))
    else:
        given = _lines_of(changes)
    result: Dict[str, int] = _quorlin._apply(paths, given, output, header, sources, checksums)
    return result


def diff(a: _Path, b: _Path, output: Optional[_Path] = None,
         frame: bool = False) -> Union[List[Change], "pandas.DataFrame"]:
    """The changes that make TCS file b from TCS file a (applied to a, they give b byte for
    byte), as `tcstool diff` finds them; written as a changes file to `output` when given.
    ValueError when b cannot be made from a by changes."""
    changes: List[Change] = _quorlin._diff(a, b)
    if output is not None:
        write_changes(output, changes)
    return _frame(changes, CHANGE_COLUMNS) if frame else changes


def read_sources(path: _Path, frame: bool = False) -> Union[None, List[Dict[str, Any]], "pandas.DataFrame"]:
    """Where each record of the TCS file `path` came from, from its sources file
    (PATH.sources.jsonl, which tcstool cat, split, select and apply write): a list of dicts
    (record, file, source_record, offset, sha256 or None), or a pandas DataFrame with
    frame=True; None when the file has no sources file."""
    lines: Optional[List[Dict[str, Any]]] = _quorlin._read_sources(path)
    if lines is None or not frame:
        return lines
    return _frame(lines, SOURCE_COLUMNS)


def verify(path: _Path) -> List[Dict[str, Any]]:
    """Checks a TCS file against its sources file as `tcstool verify` does: the findings, a dict
    each (record, kind: "differs", "source gone", "source changed" or "unlisted", what); an
    empty list when every record is as it should be."""
    findings: List[Dict[str, Any]] = _quorlin._verify(path)
    return findings
