#pragma once
// How failures reach Python: damage in a strict file as quorlin.DamagedFileError, an operating
// system failure as OSError, everything else as the matching built-in exception. No C++
// exception crosses into the interpreter.

#include "PageReader.h"

#include <exception>
#include <utility>

/// Thrown where a strict file meets its first problem.
struct CDamagedFile : std::exception {
    explicit CDamagedFile(CTcsProblem first) : problem(std::move(first)) { }
    const char* what() const noexcept override { return "damaged TCS file"; }
    CTcsProblem problem;
};

/// Sets the Python error for the exception being handled; call it inside a catch block.
void SetPythonErrorFromCurrentException();

/// Lets pybind11 translate CDamagedFile and CFileException wherever they escape a bound call.
void RegisterErrorTranslator();
