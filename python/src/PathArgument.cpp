/*
 * Turns a Python path into the name that CFile::Open takes, and file failures into OSError objects
 * that carry the path as the caller gave it. A str goes through its file system bytes first, so
 * str and bytes names meet in one decoding step.
 */
#include "PathArgument.h"

#include "FileName.h"

#include <cerrno>
#include <cstring>

CPathArgument ToPathArgument(py::handle path)
{
    PyObject* fsPath = PyOS_FSPath(path.ptr());
    if (!fsPath)
        throw py::error_already_set();
    // Owns the reference from PyOS_FSPath from here on, so the throws below release it.
    CPathArgument argument{py::reinterpret_steal<py::object>(fsPath), QString()};
    py::object raw = argument.fsPath;
    if (PyUnicode_Check(fsPath)) {
        // The file system encoding with surrogateescape: the bytes the name stands for.
        PyObject* encoded = PyUnicode_EncodeFSDefault(fsPath);
        if (!encoded)
            throw py::error_already_set();
        raw = py::reinterpret_steal<py::object>(encoded);
    }
    char* bytes = nullptr;
    Py_ssize_t length = 0;
    if (PyBytes_AsStringAndSize(raw.ptr(), &bytes, &length) != 0)
        throw py::error_already_set();
    // PyBytes_AsStringAndSize accepts zero bytes when it is asked for the length, so they have to
    // be looked for here.
    if (std::memchr(bytes, 0, static_cast<size_t>(length)))
        throw py::value_error("embedded null byte in the file name");
    argument.name = DecodeFileName(QByteArray(bytes, static_cast<qsizetype>(length)));
    return argument;
}

void RaiseOsError(const CFileException& error, py::handle fsPath)
{
    // OSError(errno, strerror, filename) picks the subclass for the errno, as open() does.
    // Refusals of our own carry no errno of the system: each gets the nearest one, and words.
    int code = error.m_lOsError != 0 ? error.m_lOsError : EINVAL;
    std::string cause = error.m_lOsError != 0 ? std::strerror(error.m_lOsError) : "unknown error";
    // The cause has the last word over the text from errno: notAFile without an errno gives EINVAL
    // with "not a regular file".
    switch (error.m_cause) {
    case CFileException::notAFile:
        cause = "not a regular file";
        break;
    case CFileException::symbolicLink:
        code = ELOOP;
        cause = "a symbolic link: name the file it points to";
        break;
    case CFileException::inputFile:
        cause = "one of the files being read, which is never written over";
        break;
    default:
        break;
    }
    PyObject* exception = PyObject_CallFunction(PyExc_OSError, "isO", code, cause.c_str(), fsPath.ptr());
    if (exception) {
        // Raised under the type of the object made, which may be a subclass: ENOENT gives
        // FileNotFoundError.
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception)), exception);
        Py_DECREF(exception);
    }
    // Carries the error just set or, if the exception could not be made, the one that the failed
    // call left.
    throw py::error_already_set();
}

void RaiseFileChanged(const std::string& what, py::handle fsPath)
{
    // Python has no subclass for ESTALE, so callers tell this case by errno.
    PyObject* exception = PyObject_CallFunction(PyExc_OSError, "isO", ESTALE, what.c_str(), fsPath.ptr());
    if (exception) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception)), exception);
        Py_DECREF(exception);
    }
    throw py::error_already_set();
}
