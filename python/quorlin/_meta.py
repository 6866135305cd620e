"""quorlin.read_meta: a file's sound samples as a table, without their pixels."""

import os
from typing import TYPE_CHECKING, Union

from ._quorlin import meta_columns

if TYPE_CHECKING:
    import pandas

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

# The table's columns, in order, and their types.
META_COLUMNS = {
    "file": "object",
    "record": "int64",
    "offset": "int64",
    "width": "int32",
    "height": "int32",
    "line_count": "int32",
    "label": "object",
    "label_length": "int32",
}


def read_meta(path: _Path) -> "pandas.DataFrame":
    """The sound samples of one TCS file as a pandas DataFrame, one row a sample in file order.

    Columns: file (the path as given, str), record (from 1), offset, width, height, line_count
    (the lines the sample holds), label (str, as Sample.label) and label_length (its
    characters). One pass that skips the pixel bytes; no pixels are read. pandas is imported
    here, not with quorlin. OSError when the file cannot be read.
    """
    import pandas  # only for those who ask for a table

    import numpy

    columns = meta_columns(path)  # typed as the table's columns already
    files = numpy.full(len(columns["record"]), os.fsdecode(os.fspath(path)), dtype=object)
    return pandas.DataFrame({"file": files, **columns}, copy=False)
