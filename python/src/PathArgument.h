#pragma once
// File names from Python, and the errors that name them. A path may be str, bytes or any
// os.PathLike. On Linux a name is bytes: str names carry the bytes that are not UTF-8 as
// U+DC80..U+DCFF (surrogateescape), the same convention fileio/FileName.h uses, so every
// name that Python can spell opens the file it names.

#include "File.h"

#include <pybind11/pybind11.h>

#include <QString>

#include <string>

namespace py = pybind11;

struct CPathArgument {
    py::object fsPath; ///< os.fspath(path): the str or bytes the caller gave
    QString name; ///< the same name for CFile::Open
};

/// Converts a path argument. TypeError for a type that is not a path, ValueError for a name
/// with a zero byte (the system would open a shorter name).
CPathArgument ToPathArgument(py::handle path);

/// Raises OSError(ESTALE) for a file whose name has come to name another file (or the same
/// file, rewritten) since the caller found it: `what` says what changed, with the path as given.
[[noreturn]] void RaiseFileChanged(const std::string& what, py::handle fsPath);
