// tcstool serve's measures: bench/serve_bench.py, run with Debian's python3 against the
// tcstool of this build. It prints its own lines in the harness's format.
#include "Harness.h"
#include "Measures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

int ServeMeasures(const Files& files)
{
    const std::string script = QUORLIN_SOURCE_DIR "/bench/serve_bench.py";
#ifdef QUORLIN_PYTHON_PACKAGE_DIR
    setenv("PYTHONPATH", QUORLIN_PYTHON_PACKAGE_DIR, 1); // the peer reads the samples with the package
#endif
    std::fflush(stdout); // the script's lines come after ours
    const int status = RunProgram(QUORLIN_SERVE_PYTHON, {script, files.dir, TCSTOOL_PATH}, {});
    if (status < 0) {
        std::printf("serve measures: %s could not be run or did not exit | MISS\n", QUORLIN_SERVE_PYTHON);
        return 1;
    }
    return status;
}

} // namespace bench
