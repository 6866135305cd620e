/*
 * Turns a Python path into the object that errors show and the QString that opens the file, and
 * raises the error for a changed file.
 */
#include "PathArgument.h"

#include "Errors.h"
#include "FileName.h"

#include <cstring>

CPathArgument ToPathArgument(py::handle path)
{
    PyObject* fsPath = PyOS_FSPath(path.ptr());
    if (!fsPath)
        throw py::error_already_set();
    CPathArgument argument{py::reinterpret_steal<py::object>(fsPath), QString()};
    py::object raw = argument.fsPath;
    if (PyUnicode_Check(fsPath)) {
        // The file system encoding with surrogateescape: the bytes the name stands for.
        PyObject* encoded = PyUnicode_EncodeFSDefault(fsPath);
        if (!encoded)
            throw py::error_already_set();
        raw = py::reinterpret_steal<py::object>(encoded);
    }
    // Will point into the object raw holds, not to a copy, so raw must outlive the decoding.
    char* bytes = nullptr;
    Py_ssize_t length = 0;
    if (PyBytes_AsStringAndSize(raw.ptr(), &bytes, &length) != 0)
        throw py::error_already_set();
    // Given a length pointer, PyBytes_AsStringAndSize accepts zero bytes, so they are caught here.
    if (std::memchr(bytes, 0, static_cast<size_t>(length)))
        throw py::value_error("embedded null byte in the file name");
    argument.name = DecodeFileName(QByteArray(bytes, static_cast<qsizetype>(length)));
    return argument;
}

void RaiseFileChanged(const std::string& what, py::handle fsPath)
{
    // Sets the Python error first: error_already_set picks up the pending one.
    SetPythonError(std::make_exception_ptr(CFileChanged(what)), fsPath);
    throw py::error_already_set();
}
