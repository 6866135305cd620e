#pragma once
// The benchmarks' input files, in one list: each is written by make-tcs into the data folder
// the first time it is missing, and the measures find it through Files.

#include "Measures.h"

#include <string>

namespace bench {

/// The input files in `dir`, each first made by the make-tcs program at `makeTcs` when it is
/// missing or empty, and the folder of 500 small files for the cluster measures. Throws
/// std::runtime_error when one cannot be made.
Files MakeInputs(const std::string& dir, const std::string& makeTcs);

} // namespace bench
