"""The TCS files that paths, folders and glob patterns name, as the package's readers take them."""

import glob
import os
from typing import Iterable, List, Union

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Paths = Union[_Path, Iterable[_Path]]


def _is_tcs(name: Union[str, bytes]) -> bool:
    suffix = b".tcs" if isinstance(name, bytes) else ".tcs"
    return name.lower().endswith(suffix)  # type: ignore[arg-type]


def _expand(path: _Path) -> List[Union[str, bytes]]:
    name = os.fspath(path)
    if os.path.isdir(name):
        # The folder's regular files named *.tcs in any case, in byte order, as the viewer's
        # Next File steps through them.
        found = [os.path.join(name, entry) for entry in os.listdir(name) if _is_tcs(entry)]
        # Bytes, not code points: a name that is not UTF-8 holds surrogates, which sort after
        # every character that a byte above 0x7F begins (\udc80 after é).
        return sorted((p for p in found if os.path.isfile(p)), key=os.fsencode)
    # A file of that name is taken as it is, even when its name holds [, * or ?.
    if glob.has_magic(name) and not os.path.lexists(name):
        matched = sorted(glob.glob(name), key=os.fsencode)  # type: ignore[type-var]
        if not matched:
            raise FileNotFoundError(f"no file matches {name!r}")
        return matched
    return [name]


def tcs_paths(paths: Paths) -> List[Union[str, bytes]]:
    """The files that paths names: a path, a folder (its *.tcs files in byte order), a glob
    pattern ("/data/*.tcs", sorted), or a list of any of them, in the order given.
    FileNotFoundError for a pattern that matches nothing; a missing file is left to whoever
    opens it, so that the error names it."""
    if isinstance(paths, (str, bytes, os.PathLike)):
        return _expand(paths)
    found: List[Union[str, bytes]] = []
    for path in paths:
        found += _expand(path)
    return found
