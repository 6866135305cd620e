#pragma once
// How failures reach Python, one way for the whole module: an operating system failure as
// OSError (its subclass for the errno, with errno, strerror and the file name), damage in a
// strict file as quorlin.DamagedFileError, a bad argument or state as ValueError (IndexError,
// TypeError and the like where the module raises them itself), a failed allocation as
// MemoryError. A failure of the module's own logic, which should not happen, is RuntimeError.
// No C++ exception crosses into the interpreter: every entry from Python ends in
// SetPythonError.

#include "PageReader.h"

#include <pybind11/pybind11.h>

#include <exception>
#include <string>
#include <utility>

/// Thrown where a strict file meets its first problem.
struct CDamagedFile : std::exception {
    explicit CDamagedFile(CTcsProblem first) : problem(std::move(first)) { }
    const char* what() const noexcept override { return "damaged TCS file"; }
    CTcsProblem problem;
};

/// Thrown where the file at the path is no longer the one read before: a record is not where
/// its index found it, say. Raised as OSError(ESTALE) naming the path.
struct CFileChanged : std::exception {
    explicit CFileChanged(std::string text) : strWhat(std::move(text)) { }
    const char* what() const noexcept override { return strWhat.c_str(); }
    std::string strWhat;
};

/// Sets the Python error for the failure. fsPath: the path as the caller gave it (str or
/// bytes), which an OSError names; without it, the name the failure carries.
void SetPythonError(std::exception_ptr failure, pybind11::handle fsPath = {});

/// Lets pybind11 translate every exception that escapes a bound call through SetPythonError.
void RegisterErrorTranslator();

/// Raises in Python what SetPythonError makes of a C++ failure of this kind ("file", "damaged",
/// "argument", "memory", "length", "logic"), so that the table can be tested.
[[noreturn]] void RaiseFailureOfKind(const std::string& kind);
