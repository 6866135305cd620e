/*
 * Turns a C++ exception into the pending Python error. SetPythonError rethrows the stored
 * exception and sorts it by type, handing damage and file failures to two helpers that build the
 * Python exception by hand. It is called directly where the caller's path is known, and by the
 * registered translator for what escapes a bound call. The GIL must be held throughout, and when
 * building the exception itself fails, the error of that failure stays pending instead.
 */
#include "Errors.h"

#include "File.h"
#include "FileName.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace {

// The exception class is defined in Python, so it is looked up when needed. Each early return
// leaves the error of the failed lookup set, so the caller still sees a failure.
void SetDamagedFileError(const CTcsProblem& problem)
{
    PyObject* errors = PyImport_ImportModule("quorlin._errors");
    if (!errors)
        return;
    PyObject* type = PyObject_GetAttrString(errors, "DamagedFileError");
    Py_DECREF(errors);
    if (!type)
        return;
    const QByteArray utf8 = problem.strWhat.toUtf8();
    PyObject* what = PyUnicode_DecodeUTF8(utf8.constData(), utf8.size(), "replace");
    // The N in the format hands over the reference to the text, so it is not released here; O
    // would leak it. If decoding failed, the call is skipped and the decoding error stands.
    PyObject* error = what ? PyObject_CallFunction(type, "LKN", static_cast<long long>(problem.nRecord),
                                 static_cast<unsigned long long>(problem.nOffset), what)
                           : nullptr;
    // PyErr_SetObject takes references of its own, so ours are still to be released.
    if (error) {
        PyErr_SetObject(type, error);
        Py_DECREF(error);
    }
    Py_DECREF(type);
}

/// OSError(errno, strerror, filename), which picks the subclass for the errno as open() does.
void SetOsError(const CFileException& error, py::handle fsPath)
{
    // Refusals of our own carry no errno of the system: each gets the nearest one, and words.
    int code = error.m_lOsError != 0 ? error.m_lOsError : EINVAL;
    // Copied into a string at once, since a later strerror call may overwrite its buffer.
    std::string cause = error.m_lOsError != 0 ? std::strerror(error.m_lOsError) : "unknown error";
    // These causes replace the system's words with clearer ones. Only the symbolic link also
    // replaces the number; the others keep the errno they came with, or EINVAL if that was 0.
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
    py::object name;
    if (fsPath) {
        name = py::reinterpret_borrow<py::object>(fsPath);
    } else {
        const QByteArray bytes = EncodeFileName(error.m_strFileName);
        PyObject* decoded = PyUnicode_DecodeFSDefaultAndSize(bytes.constData(), bytes.size());
        if (!decoded)
            return;
        name = py::reinterpret_steal<py::object>(decoded);
    }
    // Calling OSError itself lets Python choose the class: ENOENT gives a FileNotFoundError. The
    // type set below is therefore read from the object made, not assumed to be OSError.
    PyObject* exception = PyObject_CallFunction(PyExc_OSError, "isO", code, cause.c_str(), name.ptr());
    if (exception) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception)), exception);
        Py_DECREF(exception);
    }
}

} // namespace

// The failure must not be null, as rethrowing a null pointer is undefined. The first matching
// handler wins, so derived types stand before their bases; moving the std::exception handler up
// would turn nearly everything into RuntimeError.
void SetPythonError(std::exception_ptr failure, py::handle fsPath)
{
    try {
        std::rethrow_exception(failure);
    } catch (py::error_already_set& error) {
        // Already a Python error, so it goes back unchanged with its own type and traceback.
        error.restore();
    } catch (const py::builtin_exception& error) {
        error.set_error();
    } catch (const CDamagedFile& damaged) {
        SetDamagedFileError(damaged.problem);
    } catch (const CFileChanged& changed) {
        // ESTALE has no subclass of its own, so this stays a plain OSError. Without a path from
        // the caller the file name is None, since CFileChanged carries only text.
        PyObject* exception = PyObject_CallFunction(
            PyExc_OSError, "isO", ESTALE, changed.strWhat.c_str(), fsPath ? fsPath.ptr() : Py_None);
        if (exception) {
            PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception)), exception);
            Py_DECREF(exception);
        }
    } catch (const CFileException& error) {
        SetOsError(error, fsPath);
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::length_error&) {
        PyErr_NoMemory(); // a size beyond what can be allocated
    } catch (const std::logic_error& error) {
        // length_error is a logic_error too, so its handler has to stay above this one to give
        // MemoryError.
        PyErr_SetString(PyExc_ValueError, error.what()); // out_of_range, invalid_argument, ...
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
    }
}

void RegisterErrorTranslator()
{
    // No path is known here, so an OSError gets the name the failure carries. Code that wants the
    // caller's own spelling calls SetPythonError itself.
    py::register_exception_translator([](std::exception_ptr thrown) {
        if (thrown)
            SetPythonError(thrown);
    });
}

void RaiseFailureOfKind(const std::string& kind)
{
    // Takes each exception by its own type, so make_exception_ptr stores it whole; a parameter of
    // type std::exception would slice it and all would end as RuntimeError.
    const auto fail = [](auto exception) { SetPythonError(std::make_exception_ptr(exception)); };
    if (kind == "file")
        fail(CFileException(CFileException::fileNotFound, ENOENT, QStringLiteral("/data/gone.tcs")));
    else if (kind == "damaged")
        fail(CDamagedFile{CTcsProblem{2, 64, QStringLiteral("line count 21 is above 20"), QString()}});
    else if (kind == "argument")
        fail(std::out_of_range("no sample in this slot of the page"));
    else if (kind == "memory")
        fail(std::bad_alloc());
    else if (kind == "length")
        fail(std::length_error("vector"));
    else if (kind == "logic")
        fail(std::runtime_error("a fault of the module"));
    else
        throw py::value_error("no such kind of failure: " + kind);
    // Takes up the error that SetPythonError has just set and carries it to Python.
    throw py::error_already_set();
}
