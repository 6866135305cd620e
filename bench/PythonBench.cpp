// The quorlin Python package's measures: bench/python_bench.py, run with Debian's python3 on
// the package in this build tree. It prints its own lines in the harness's format.
#include "Harness.h"
#include "Measures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

int PythonMeasures(const Files& files)
{
    const std::string script = QUORLIN_SOURCE_DIR "/bench/python_bench.py";
    setenv("PYTHONPATH", QUORLIN_PYTHON_PACKAGE_DIR, 1);
    std::fflush(stdout); // the script's lines come after ours
    const int status = RunProgram(QUORLIN_PYTHON, {script, files.dir, TCSTOOL_PATH}, {});
    if (status < 0) {
        std::printf("python measures: %s could not be run or did not exit | MISS\n", QUORLIN_PYTHON);
        return 1;
    }
    return status;
}

} // namespace bench
