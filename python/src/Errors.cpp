#include "Errors.h"

#include "File.h"

#include <pybind11/pybind11.h>

#include <new>

namespace py = pybind11;

namespace {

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
    PyObject* error = what ? PyObject_CallFunction(type, "LKN", static_cast<long long>(problem.nRecord),
                                 static_cast<unsigned long long>(problem.nOffset), what)
                           : nullptr;
    if (error) {
        PyErr_SetObject(type, error);
        Py_DECREF(error);
    }
    Py_DECREF(type);
}

} // namespace

void SetPythonErrorFromCurrentException()
{
    try {
        throw;
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (const py::builtin_exception& error) {
        error.set_error();
    } catch (const CDamagedFile& damaged) {
        SetDamagedFileError(damaged.problem);
    } catch (const CFileException& error) {
        PyErr_SetString(PyExc_OSError, error.what());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
    }
}

void RegisterErrorTranslator()
{
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const CDamagedFile&) {
            SetPythonErrorFromCurrentException();
        } catch (const CFileException&) {
            SetPythonErrorFromCurrentException();
        }
    });
}
