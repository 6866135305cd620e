"""How a TcsFile shows itself in Jupyter: a short table."""

import html
import os
from typing import List, Tuple

from ._errors import DamagedFileError
from ._quorlin import TcsFile


def _shown_path(path: object) -> str:
    """The path as text; bytes that are not UTF-8 show as U+FFFD."""
    return os.fsencode(path).decode("utf-8", "replace")  # type: ignore[arg-type]


def file_table(f: TcsFile) -> str:
    """The path, the sound samples, the pages and the problems of the file, as an HTML table
    whose every text is escaped. Counting reads the file's record index, as len(f) does; a file
    that cannot be read says why in the table."""
    rows: List[Tuple[str, str]] = [("path", _shown_path(f.path))]
    if f.closed:
        rows.append(("state", "closed"))
    else:
        try:
            problems = f.problems
            rows += [("samples", str(len(f))), ("pages", str(f.page_count)), ("problems", str(len(problems)))]
            if problems:
                record, offset, what = problems[0]
                rows.append(("first problem", f"record {record} at offset {offset}: {what}"))
        except (OSError, DamagedFileError) as error:
            rows.append(("cannot be read", str(error)))
    body = "".join(
        f'<tr><th style="text-align:left">{html.escape(name)}</th>'
        f'<td style="text-align:left">{html.escape(value)}</td></tr>'
        for name, value in rows)
    return f'<table class="quorlin-tcs-file">{body}</table>'
