// The quorlin Python package's measures: bench/python_bench.py, run with Debian's python3 on
// the package in this build tree. It prints its own lines in the harness's format.
#include "Harness.h"
#include "Measures.h"

namespace bench {

int PythonMeasures(const Files& files)
{
    return RunMeasuringScript("python measures", QUORLIN_PYTHON, QUORLIN_SOURCE_DIR "/bench/python_bench.py",
        files.dir, QUORLIN_PYTHON_PACKAGE_DIR);
}

} // namespace bench
