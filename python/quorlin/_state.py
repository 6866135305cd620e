"""What pickle calls to make objects of the compiled module again: module-level functions, which
every pickle protocol can name (a class of the compiled module cannot be made by protocols 0
and 1, which make an object by calling object.__new__ on it)."""

from typing import Tuple

from ._quorlin import TcsFile


def tcs_file(state: Tuple[object, ...]) -> TcsFile:
    """The TcsFile that TcsFile.__getstate__() described: its path opened again, with the
    record index kept while the path names the same file, unchanged."""
    if not isinstance(state, tuple):
        raise ValueError("not a pickled TcsFile")
    file = TcsFile.__new__(TcsFile)
    file.__setstate__(state)
    return file
