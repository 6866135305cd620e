// tcstool serve's measures: bench/serve_bench.py, run with Debian's python3 against the
// tcstool of this build. It prints its own lines in the harness's format.
#include "Harness.h"
#include "Measures.h"

namespace bench {

int ServeMeasures(const Files& files)
{
#ifdef QUORLIN_PYTHON_PACKAGE_DIR
    const char* package = QUORLIN_PYTHON_PACKAGE_DIR; // the peer reads the samples with the package
#else
    const char* package = nullptr;
#endif
    return RunMeasuringScript(
        "serve measures", QUORLIN_SERVE_PYTHON, QUORLIN_SOURCE_DIR "/bench/serve_bench.py", files.dir, package);
}

} // namespace bench
